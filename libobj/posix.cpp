// What vexsum needs of a POSIX system beyond the standard streams; built and
// tested on Linux only, though it keeps to POSIX outside its Linux blocks.
// windows.cpp is its counterpart.
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "libobj.h"

// A closed standard stream would lend its number to the library file, and a
// notice or the report would then be written into the file itself. The root
// folder takes its place: it is there in every container, even one without
// /dev/null, and a write to it fails, so a report to a closed standard
// output still fails as it should. Linux opens it as a bare path, which
// needs no right to read it; elsewhere it must be readable.
#ifdef O_PATH
static const int rootflags = O_PATH | O_DIRECTORY;
#else
static const int rootflags = O_RDONLY | O_DIRECTORY;
#endif

// false: closed, and the root folder could not take its number (errno says why)
static bool
keepopen(int fd)
{
	return fcntl(fd, F_GETFD) != -1 || open("/", rootflags) == fd;
}

const char *
keepstreams()
{
	if (!keepopen(STDIN_FILENO))
		return "standard input";
	if (!keepopen(STDOUT_FILENO))
		return "standard output";
	if (!keepopen(STDERR_FILENO))
		return "standard error";
	return nullptr;
}

// a file-size limit is checked before the write; should one still bite (on
// the file, or on standard output sent to a file), it is a failed write to
// report, not a silent kill
void
nosizesignal()
{
	signal(SIGXFSZ, SIG_IGN);
}

// the system gives the arguments as they are: bytes, usually UTF-8
void
getargs(int *, char ***)
{
}

// the same file: a file held open keeps its number, so no other can take it
static bool
samefile(const struct stat &a, const struct stat &b)
{
	return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// a failed open's descriptor closed, keeping the error
static trial
closefail(int fd)
{
	int why = errno;
	close(fd);
	errno = why;
	return trial::failed;
}

// The open makes no terminal ours and does not wait out another's lease: it
// fails with EWOULDBLOCK instead, and the caller waits as for a lock (reads
// and writes of a regular file pay no heed to O_NONBLOCK)
static const int updateflags = O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// the open's outcome: busy for another's lease, failed otherwise
static trial
openfailed()
{
	return errno == EWOULDBLOCK ? trial::busy : trial::failed;
}

// name opened with flags into fd, kept only when that descriptor is the
// regular file that the look by name found: the name may have gone to
// another file, or to a FIFO or device, meanwhile
static trial
openfound(const char *name, int flags, const struct stat &named, int *fd)
{
	*fd = open(name, flags);
	if (*fd < 0)
		return openfailed();
	struct stat held {};
	if (fstat(*fd, &held) != 0)
		return closefail(*fd);
	if (!S_ISREG(held.st_mode) || !samefile(held, named)) {
		close(*fd);
		return trial::gone;
	}
	return trial::done;
}

// Linux holds the file that the look found by a bare path (O_PATH), which
// opens nothing, so a FIFO or device swapped in is never opened: the
// descriptor's own type decides, and the file is reopened for update through
// it, where no rename can reach. Where /proc cannot reopen it (there is none,
// as in a bare container or chroot, or it is not the system's, as in the
// page's own file system) the name is opened again and checked the same way,
// and the system gives its own reason for a refusal; only then may a FIFO
// swapped in at that moment have its waiting peer let go, though it is still
// refused before anything is read. Another's lease refuses either open.
static trial
openupdate(const char *name, const struct stat &named, int *fd)
{
#ifdef O_PATH
	int look;
	trial found = openfound(name, O_PATH | O_CLOEXEC, named, &look);
	if (found != trial::done)
		return found;
	char held[32];
	snprintf(held, sizeof held, "/proc/self/fd/%d", look);
	*fd = open(held, updateflags);
	int why = errno;
	close(look);
	errno = why;
	if (*fd >= 0)
		return trial::done;
	if (why == EWOULDBLOCK)
		return trial::busy;
#endif
	return openfound(name, updateflags, named, fd);
}

// the open file, whose number no other file can take while it is held
static struct stat openfile;
// the stream's buffer, a walk's chunk: one read a chunk, and the stream asks
// the system nothing to choose its own
static char streambuffer[4096];

// Only a regular file is opened for update. A pipe, FIFO, socket, terminal
// or device may never end while we hold it, or give other bytes on a second
// read, and opening one may itself act (a FIFO's waiting peer let go, a new
// terminal made), so its type is looked up by name and it is never opened.
trial
openlib(const char *name, FILE **f)
{
	struct stat named {};
	if (stat(name, &named) != 0)
		return trial::failed;
	if (S_ISDIR(named.st_mode)) {
		errno = EISDIR;
		return trial::failed;
	}
	if (!S_ISREG(named.st_mode))
		return trial::notfile;
	int fd;
	trial opened = openupdate(name, named, &fd);
	if (opened != trial::done)
		return opened;
	*f = fdopen(fd, "r+b");
	if (!*f)
		return closefail(fd);
	setvbuf(*f, streambuffer, _IOFBF, sizeof streambuffer);
	openfile = named;
	return trial::done;
}

void
puterr(const char *s)
{
	fputs(s, stderr);
}

// the outcome of a lock tried without waiting
static trial
lockoutcome(int r)
{
	if (r == 0)
		return trial::done;
	if (errno == EWOULDBLOCK || errno == EAGAIN || errno == EACCES) {
		errno = EWOULDBLOCK;
		return trial::busy;
	}
	// a file system without locks (some network mounts) still gets its CRC
	bool nolocks = errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOTSUP || errno == EINVAL;
	return nolocks ? trial::done : trial::failed;
}

// A write lock on the whole file, owned by the open file rather than the
// process, which the fcntl and lockf locks of other programs meet both ways;
// where there are none (not Linux, or before Linux 3.15), only flock is seen
static int
ownerlock(int fd, short type)
{
#ifdef F_OFD_SETLK
	struct flock whole {};
	whole.l_type = type;
	whole.l_whence = SEEK_SET; // from byte 0, to the end however far it grows
	return fcntl(fd, F_OFD_SETLK, &whole);
#else
	(void)fd, (void)type;
	return 0;
#endif
}

// Both kinds of lock, or neither: a run that waits holds nothing meanwhile
trial
trylock(FILE *f)
{
	int fd = fileno(f);
	trial held = lockoutcome(flock(fd, LOCK_EX | LOCK_NB));
	if (held == trial::done && (held = lockoutcome(ownerlock(fd, F_WRLCK))) != trial::done) {
		int why = errno;
		flock(fd, LOCK_UN);
		errno = why;
	}
	return held;
}

// The kernel cuts a write short at a page boundary when a signal that ends
// the process is pending, which would tear a field across pages; the signals
// that stop it are held too, so that a stopped run never has half a field
static sigset_t heldsignals;

void
holdsignals()
{
	sigset_t ending;
	sigemptyset(&ending);
	static const int endorstop[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTOU, SIGTTIN};
	for (int sig : endorstop)
		sigaddset(&ending, sig);
	sigprocmask(SIG_BLOCK, &ending, &heldsignals);
}

void
releasesignals()
{
	sigprocmask(SIG_SETMASK, &heldsignals, nullptr);
}

void
droplock(FILE *f)
{
	int fd = fileno(f);
	ownerlock(fd, F_UNLCK);
	flock(fd, LOCK_UN);
}

// A pipe or socket with room takes the report whole at once (it is far
// shorter than PIPE_BUF), and so does a file or a device that is no
// terminal; a job in the background may be stopped by its terminal at the
// write, so it waits as for a full pipe
bool
outputwaits()
{
	struct pollfd out {
		STDOUT_FILENO, POLLOUT, 0
	};
	if (poll(&out, 1, 0) != 1)
		return true;
	pid_t front = tcgetpgrp(STDOUT_FILENO);
	return front != -1 && front != getpgrp();
}

std::uint64_t
clockms()
{
	struct timespec t {};
	clock_gettime(CLOCK_MONOTONIC, &t);
	return static_cast<std::uint64_t>(t.tv_sec) * 1000 + static_cast<std::uint64_t>(t.tv_nsec) / 1000000;
}

void
pausefor(unsigned ms)
{
	struct timespec t {
		static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000
	};
	nanosleep(&t, nullptr);
}

int
getat(FILE *f, unsigned char *buf, size_t n, std::int64_t at)
{
	return static_cast<int>(pread(fileno(f), buf, n, static_cast<off_t>(at)));
}

int
putat(FILE *f, const unsigned char *buf, size_t n, std::int64_t at)
{
	return static_cast<int>(pwrite(fileno(f), buf, n, static_cast<off_t>(at)));
}

// blocks for the field now, on Linux, so that a full disk refuses it whole;
// elsewhere, or on a file system that cannot, a short write has the old bytes
// put back instead
static bool
allocate(int fd, std::int64_t at, size_t n)
{
#ifdef __linux__
	if (fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(at), static_cast<off_t>(n)) != 0 &&
	    errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL)
		return false;
#else
	(void)fd, (void)at, (void)n;
#endif
	return true;
}

bool
reservefield(FILE *f, std::int64_t at, size_t n)
{
	int fd = fileno(f);
	auto end = static_cast<std::uint64_t>(at) + n;
	struct rlimit lim {};
	if (getrlimit(RLIMIT_FSIZE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY && end > lim.rlim_cur) {
		errno = EFBIG;
		return false;
	}
	if (!allocate(fd, at, n))
		return false;
	// last: a file cut meanwhile must not grow back
	struct stat held {};
	if (fstat(fd, &held) != 0)
		return false;
	if (static_cast<std::uint64_t>(held.st_size) < end) {
		errno = EIO;
		return false;
	}
	return true;
}

// the open file is the one that the open found by name (openlib)
naming
namesfile(FILE *, const char *name)
{
	struct stat named {};
	if (stat(name, &named) != 0)
		return errno == ENOENT || errno == ENOTDIR ? naming::other : naming::failed;
	return samefile(openfile, named) ? naming::same : naming::other;
}
