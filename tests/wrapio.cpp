// wrapio: preloaded into vexsum (LD_PRELOAD), it makes the system's reads
// and writes of a regular file behave as some systems and moments may.
//   WRAPIO=tear:N   the first write of two bytes or more goes out one byte
//                   first; signal N is raised between it and the rest
//   WRAPIO=slow    the same, with a pause of half a second in place of the
//                   signal, for one sent by another process meanwhile
//   WRAPIO=short    a positioned read of more than a byte gets one byte less
//                   than asked, as FUSE and network file systems may give
// Built only by the tests; nothing else ever loads it.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using readcall = ssize_t (*)(int, void *, size_t, off64_t);
using writecall = ssize_t (*)(int, const void *, size_t, off64_t);

static bool
regular(int fd)
{
	struct stat st {};
	return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

static bool
mode(const char *want)
{
	const char *m = getenv("WRAPIO");
	return m && strncmp(m, want, strlen(want)) == 0;
}

static ssize_t
readshort(const char *name, int fd, void *buf, size_t n, off64_t at)
{
	auto real = reinterpret_cast<readcall>(dlsym(RTLD_NEXT, name));
	if (mode("short") && n > 1 && regular(fd))
		n--;
	return real(fd, buf, n, at);
}

static ssize_t
writetorn(const char *name, int fd, const void *buf, size_t n, off64_t at)
{
	static bool torn;
	auto real = reinterpret_cast<writecall>(dlsym(RTLD_NEXT, name));
	if (torn || !(mode("tear:") || mode("slow")) || n < 2 || !regular(fd))
		return real(fd, buf, n, at);
	torn = true;
	ssize_t first = real(fd, buf, 1, at);
	if (first != 1)
		return first;
	if (mode("slow")) {
		struct timespec half {0, 500000000};
		nanosleep(&half, nullptr);
	} else {
		// as a person's Ctrl-C would come, also where the shell that started
		// the run made it ignore SIGINT and SIGQUIT (a command run in the background)
		int sig = atoi(getenv("WRAPIO") + 5);
		signal(sig, SIG_DFL);
		raise(sig);
	}
	ssize_t rest = real(fd, static_cast<const char *>(buf) + 1, n - 1, at + 1);
	return rest < 0 ? 1 : rest + 1;
}

// the calls that the program makes, whatever its file positions are named
extern "C" {
ssize_t
pread64(int fd, void *buf, size_t n, off64_t at)
{
	return readshort("pread64", fd, buf, n, at);
}

ssize_t
pwrite64(int fd, const void *buf, size_t n, off64_t at)
{
	return writetorn("pwrite64", fd, buf, n, at);
}
}
