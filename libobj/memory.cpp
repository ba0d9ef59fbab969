// What vexsum needs of a system, when its file is bytes in memory that the
// JavaScript engine (web/engine.js) hands over: no file system, no other
// program, no locks. posix.cpp and windows.cpp are its counterparts. The
// engine puts the file's bytes in filebytes, runs main, and then takes back
// only the bytes from wrotefrom to wroteto, the only ones the run wrote.
#include <cstdio>
#include <cstring>

#include "libobj.h"

// as much of a file as an object can span, header included, and one byte more
static constexpr size_t most = 524298 + 1;
static unsigned char file[most];
static size_t filelength;
// the bytes written, from..to-1; from == to when none
static size_t writefrom, writeto;

extern "C" {
// room for a file of n bytes (at most most), for the engine to fill before a run
unsigned char *
filebytes(size_t n)
{
	filelength = n < most ? n : most;
	writefrom = writeto = 0;
	return file;
}

size_t
wrotefrom()
{
	return writefrom;
}

size_t
wroteto()
{
	return writeto;
}
}

// the engine passes the arguments as they are, and holds the standard
// streams itself; nothing signals a file-size limit
void
getargs(int *, char ***)
{
}

const char *
keepstreams()
{
	return nullptr;
}

void
nosizesignal()
{
}

// the bytes as a stream, whatever the name (which only the lines show)
trial
openlib(const char *, FILE **f)
{
	*f = fmemopen(file, filelength, "r+b");
	return *f ? trial::done : trial::failed;
}

void
puterr(const char *s)
{
	fputs(s, stderr);
}

// nothing else can hold the bytes, and no signal reaches them
trial
trylock(FILE *)
{
	return trial::done;
}

void
droplock(FILE *)
{
}

// the engine takes the report into its own buffer: it never waits
bool
outputwaits()
{
	return false;
}

void
holdsignals()
{
}

void
releasesignals()
{
}

void
pausefor(unsigned)
{
}

std::uint64_t
clockms()
{
	return 0;
}

// the part of n bytes at byte at that the file holds
static size_t
within(size_t n, std::int64_t at)
{
	auto from = static_cast<size_t>(at);
	return from < filelength ? (n < filelength - from ? n : filelength - from) : 0;
}

int
getat(FILE *, unsigned char *buf, size_t n, std::int64_t at)
{
	n = within(n, at);
	if (n > 0)
		memcpy(buf, file + static_cast<size_t>(at), n);
	return static_cast<int>(n);
}

int
putat(FILE *, const unsigned char *buf, size_t n, std::int64_t at)
{
	n = within(n, at);
	if (n == 0)
		return 0;
	auto from = static_cast<size_t>(at);
	memcpy(file + from, buf, n);
	writefrom = writefrom < writeto && writefrom < from ? writefrom : from;
	writeto = writeto > from + n ? writeto : from + n;
	return static_cast<int>(n);
}

// the walk and the field's read found the field in these bytes, which
// nothing else changes, and they need no room of a disk
bool
reservefield(FILE *, std::int64_t, size_t)
{
	return true;
}

// no name can move to other bytes during a run
naming
namesfile(FILE *, const char *)
{
	return naming::same;
}
