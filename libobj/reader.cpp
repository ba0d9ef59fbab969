// The library file as a forward-only stream of nibbles, low half of each byte
// first. A read that fails reads as the end of the file, its reason kept in
// readerr for main to report: a failing disk must not pass for a short file,
// and is not read again.
#include <cerrno>

#include "libobj.h"

FILE *libfile;
const char *libname;
int lastbyte;
int highnext;
int eofseen;
int readerr;

// the file ends here for the reader, for the reason in errno
static void
readfailed()
{
	readerr = errno != 0 ? errno : EIO;
	eofseen = 1;
}

int
getnibble()
{
	int value;

	if (highnext) {
		value = lastbyte >> 4;
	} else {
		lastbyte = readerr ? EOF : fgetc(libfile);
		if (lastbyte == EOF) {
			if (!readerr && ferror(libfile))
				readfailed();
			eofseen = 1;
		}
		value = lastbyte;
	}
	highnext ^= 1;
	return value & 0xF;
}

void
rereadlib()
{
	// after a walk that found an object the stream holds no error, and the
	// seek clears its end
	lastbyte = highnext = eofseen = readerr = 0;
	if (fseek(libfile, 0, SEEK_SET) != 0)
		readfailed();
}

// Whole bytes at once, for a reader that stands on a byte boundary
// (highnext 0), which it still does afterwards, so the next nibble reads a
// fresh byte and lastbyte is not needed. Sets eofseen when short.
void
getbytes(unsigned char *buf, size_t n)
{
	if (readerr || fread(buf, 1, n, libfile) < n) {
		if (!readerr && ferror(libfile))
			readfailed();
		eofseen = 1;
	}
}
