// The ways a run ends early: a file that is no library object, and a failure
// of the system, each called by main where the run meets it. After a failure
// the file is as it was, except after a failed close, when it already holds
// the new field, and when the line says the field may be partly new: each of
// those two says so in its line.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "libobj.h"

void
notlibrary()
{
	fputs("Not a library object, ignoring CRC fill.\n", stderr);
	exit(0);
}

// "NAME: REASON" and the rest of the line, as perror words it, and status 1
[[noreturn]] static void
failline(const char *name, const char *reason, const char *rest)
{
	puterr(name);
	puterr(": ");
	puterr(reason);
	puterr(rest);
	exit(1);
}

// another program held the file all through the run's wait
[[noreturn]] static void
heldline(const char *name)
{
	char waited[64];
	snprintf(waited, sizeof waited, " (waited %g s)\n", lockwait / 1000.0);
	failline(name, "another program holds the file", waited);
}

// a write failed part way and the old bytes could not be put back either
[[noreturn]] static void
tornerror(const char *name, int err)
{
	failline(name, strerror(err), "; the CRC field may now be partly new\n");
}

// the path no longer names the file that the run read: writing would fill a
// file that nobody will see, and leave the path's file as it was
[[noreturn]] static void
goneerror(const char *name)
{
	failline(name, "the file was replaced or removed during the run", "\n");
}

// the close after the write failed: the file holds the new field, unlike
// after any other failure, so the line says so
[[noreturn]] static void
closeerror(const char *name)
{
	failline(name, strerror(errno), " (closing it, after the CRC was written)\n");
}

// name the file (or stream) and the system's reason
void
ioerror(const char *name)
{
	failline(name, strerror(errno), "\n");
}

// a read of the file failed: the reader kept its reason
void
readerror(const char *name)
{
	errno = readerr;
	ioerror(name);
}

// the file could not be had: the line for each way
void
openerror(const char *name, openfault f)
{
	switch (f) {
	case openfault::held:
		heldline(name);
	case openfault::notfile:
		failline(name, "not a regular file", "\n");
	case openfault::gone:
		goneerror(name);
	case openfault::failed:
		break;
	}
	ioerror(name);
}

// the field's write did not end well: the line for each way it did not
void
fillerror(const char *name, fillfault f)
{
	switch (f) {
	case fillfault::torn:
		tornerror(name, errno);
	case fillfault::gone:
		goneerror(name);
	case fillfault::unclosed:
		closeerror(name);
	case fillfault::failed:
		break;
	}
	ioerror(name);
}

// the file no longer held the object reported once the report was out:
// what was shown is not what would be written
void
changederror(const char *name)
{
	failline(name, "the file was changed while its report was written", "\n");
}
