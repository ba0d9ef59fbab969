// The library file as a forward-only stream of nibbles, low half of each byte
// first. A read that fails reads as the end of the file, its reason kept in
// readerr for main to report: a failing disk must not pass for a short file,
// and is not read again.
#include <cerrno>

#include "libobj.h"

FILE *libfile;
const char *libname;
static int lastbyte; // the last byte read: 0..255, or EOF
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
// fresh byte and lastbyte is not needed. Sets eofseen when short. The walk
// stops at the end, so no read has failed before (readerr 0).
void
getbytes(unsigned char *buf, size_t n)
{
	if (fread(buf, 1, n, libfile) < n) {
		if (ferror(libfile))
			readfailed();
		eofseen = 1;
	}
}
