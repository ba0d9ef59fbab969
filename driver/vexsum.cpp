// vexsum: check that a file holds a calculator library object, report its
// stored and true CRC, and write the true one into the file. Every way the
// run ends early is called here, where the run meets it (exits.cpp).
#include <cstdlib>

#include "libobj.h"

int
main(int argc, char *argv[]) // cppcheck-suppress constParameter
{
	// Windows' runtime buffers a redirected standard error: unbuffered, the
	// banner comes out before the report and any system error line
	setvbuf(stderr, nullptr, _IONBF, 0);
	nosizesignal(); // from the first write on: the banner to a file at its limit too
	fputs("vexsum v" VEXSUM_VERSION " by Zarvik\n", stderr);
	getargs(&argc, &argv);
	if (argc != 2) {
		fputs("Usage: vexsum <file>\n", stderr);
		exit(-1);
	}
	if (const char *lost = keepstreams())
		ioerror(lost);
	libname = argv[1];
	openfault unopened;
	if (!openlocked(libname, &unopened))
		openerror(libname, unopened);
	found what = findobject();
	if (what == found::unread)
		readerror(libname);
	if (what == found::none)
		notlibrary();
	// the report goes out while the run holds the file when standard output
	// takes it at once; a reader that may keep it waiting for ever is waited
	// for holding nothing, and the file must then still hold what was reported
	bool waits = outputwaits();
	if (waits)
		droplock(libfile);
	printf("\tLibrary CRC:\t%04X\n\tTrue CRC:\t%04X\n", storedcrc, truecrc);
	if (fflush(stdout) != 0 || ferror(stdout))
		ioerror("standard output");
	if (waits) {
		if (!openlocked(libname, &unopened))
			openerror(libname, unopened);
		bool same = sameobject();
		if (readerr)
			readerror(libname);
		if (!same)
			changederror(libname);
	}
	fillfault unfilled;
	if (!fillcrc(&unfilled))
		fillerror(libname, unfilled);
	return 0;
}
