// vexsum's library object processing: the nibble reader, the object layout
// and CRC, and the CRC field rewrite. Everything is process-wide: one file per run.
// Only main and the ways a run ends (exits.cpp) end it: each call that can
// fail says so in its result, and main ends the run by name.
#ifndef LIBOBJ_H
#define LIBOBJ_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// reader state
extern FILE *libfile;      // the library file, opened "r+b" by the driver
extern const char *libname; // the file's name as given: opened by it, and named in error lines
extern int highnext;       // 1 when the high half of the last byte read is the next nibble
extern int eofseen;        // set once a read meets end of file, never cleared
extern int readerr;        // the errno of a read (or seek) that failed, 0 if none;
                           // the file then reads as ended, and is not read again

int getnibble();
void rereadlib(); // the reader back at the file's start, as new; readerr if it cannot
void getbytes(unsigned char *buf, size_t n); // never after the end (eofseen)
constexpr size_t bodychunk = 16384; // body bytes the walk reads at a time

// walk results
extern std::uint32_t libsize; // 20 bits used
extern unsigned storedcrc;
extern unsigned truecrc;

// one nibble more: the CCITT polynomial (0x1021, 0x8408 reflected), four bits
// at a time; 0x1081 is what the nibble 1 adds, and any nibble i adds i·0x1081,
// whose three copies of i (bits 0, 7, 12) never overlap: a table in one product
constexpr unsigned
crcnibble(unsigned crc, int nib)
{
	return (crc >> 4) ^ (((crc ^ static_cast<unsigned>(nib)) & 0xF) * 0x1081);
}
// whole bytes more, each taken low half first, by tables
unsigned crcbytes(unsigned crc, const unsigned char *p, size_t n);
// what the file holds, read by the reader from where it stands: an object,
// walked (libsize, storedcrc, truecrc), none, or unread: a read failed
// (readerr), whatever the bytes before it held
enum class found { object, none, unread };
found findobject();
// whether the file, read again from its start, still holds the object that
// the walk found, of the same size and true CRC (the stored one may differ);
// false also when a read failed (readerr)
bool sameobject();
// how the write of the field failed: failed, the file as it was; torn, the
// put-back failed too and the field may be partly new; gone, the path names
// another file or none, the run's file as it was; unclosed, the field
// written but the close failed. errno says why for failed, torn (the first
// error) and unclosed. Signals stay held after a failure in the midst of
// the write: the run ends then, with its own line.
enum class fillfault { failed, torn, gone, unclosed };
// true: the field written and the file closed; else *why
bool fillcrc(fillfault *why);

// libfile opened and locked: runs on one file take turns, but another program
// holding the file stops a run only for a while (lock.cpp)
#ifndef LOCKWAIT
#define LOCKWAIT 10000 // milliseconds in all; only a program the tests build waits less
#endif
constexpr unsigned lockwait = LOCKWAIT;
// what an attempt that does not wait found: done; busy, another holds the
// file; notfile, the name is no regular file (a pipe, FIFO, socket or
// device), never opened; gone, the name went to another file meanwhile;
// failed, errno says why
enum class trial { done, busy, notfile, gone, failed };
// why the file could not be had: held by another all through the wait, or
// as trial says
enum class openfault { held, notfile, gone, failed };
// true: libfile opened and locked; else *why
bool openlocked(const char *name, openfault *why);

// where systems differ (posix.cpp, windows.cpp); file positions are 64-bit everywhere
void getargs(int *argc, char ***argv); // the arguments: UTF-8 on Windows, bytes as given elsewhere
// closed standard streams stood in for, never lent to the file: the name
// of the one that could not be (errno says why), or nullptr
const char *keepstreams();
void nosizesignal();       // a file-size limit met fails a write, and kills nothing
trial openlib(const char *name, FILE **f); // "r+b", only a regular file; busy: another's lease
void puterr(const char *s); // to standard error, shown as it is on a console too
trial trylock(FILE *f);    // done also where there are no locks; never gone
void droplock(FILE *f);    // the lock that trylock took, let go
// whether a write of the report to standard output may wait for its reader
// (a full pipe, a job's terminal in the background); false: it goes at once
bool outputwaits();
void pausefor(unsigned ms);
std::uint64_t clockms(); // a steady clock, in milliseconds from any start
// from just before the field's write until its put-back check: a Ctrl-C or a
// signal that ends or stops the run waits, and then takes effect as usual
void holdsignals();
void releasesignals();
// positioned reads and writes on the stream's file, past its buffer: a count, or -1
int getat(FILE *f, unsigned char *buf, size_t n, std::int64_t at);
int putat(FILE *f, const unsigned char *buf, size_t n, std::int64_t at);
// checks that bytes at..at+n-1, which the file still holds, lie within any
// file-size limit, and allocates their blocks where the system and the file
// system can (Linux), so that a full disk refuses them whole; elsewhere a
// full disk may still stop the write part way. false: errno says why
bool reservefield(FILE *f, std::int64_t at, size_t n);
// whether name still names the open file: the same, another file or none,
// or failed to tell (errno says why)
enum class naming { same, other, failed };
naming namesfile(FILE *f, const char *name);

// the ways a run ends early
[[noreturn]] void notlibrary();
[[noreturn]] void ioerror(const char *name);
[[noreturn]] void readerror(const char *name); // readerr's reason
[[noreturn]] void openerror(const char *name, openfault f);
[[noreturn]] void fillerror(const char *name, fillfault f);
[[noreturn]] void changederror(const char *name);

#endif
