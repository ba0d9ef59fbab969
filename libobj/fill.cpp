// Writes the true CRC into the object's CRC field, in place. Before the first
// byte goes out the run has made sure that the file still holds the whole
// field and that no file-size limit falls inside it, and where it can (Linux,
// on a file system that allocates ahead) it has allocated the field's blocks,
// so that a full disk refuses it whole. An error part way all the same (a
// failing disk, or a full disk on Windows or where blocks cannot be allocated
// ahead) puts the old bytes back, and so does a path found naming another
// file, or none, right after the write; only if that fails too may the field
// be left partly new, and the error line then says so. Each failure comes
// back to main as fillcrc's outcome, and main ends the run with its line.
#include <cerrno>

#include "libobj.h"

// n bytes written at byte at, again after a short count: how many landed
// before the first error (errno says which)
static size_t
putall(const unsigned char *buf, size_t n, std::int64_t at)
{
	size_t done = 0;
	while (done < n) {
		int wrote = putat(libfile, buf + done, n - done, at + static_cast<std::int64_t>(done));
		if (wrote <= 0) {
			if (wrote == 0)
				errno = EIO;
			break;
		}
		done += static_cast<size_t>(wrote);
	}
	return done;
}

// n bytes read from byte at, again after a short count (some file systems
// give fewer with more to come): how many there were before the end of the
// file, or -1 on an error
static int
getall(unsigned char *buf, size_t n, std::int64_t at)
{
	size_t done = 0;
	while (done < n) {
		int got = getat(libfile, buf + done, n - done, at + static_cast<std::int64_t>(done));
		if (got < 0)
			return -1;
		if (got == 0)
			break;
		done += static_cast<size_t>(got);
	}
	return static_cast<int>(done);
}

// the new field, or on an error the old bytes put back where the new ones
// landed (that needs no new space in the file): failed, or torn when the
// put-back failed too; errno the first error either way
static bool
putfield(std::int64_t at, const unsigned char *now, const unsigned char *old, size_t n, fillfault *why)
{
	size_t done = putall(now, n, at);
	if (done == n)
		return true;
	int first = errno;
	bool back = putall(old, done, at) == done;
	errno = first;
	*why = back ? fillfault::failed : fillfault::torn;
	return false;
}

// The path must name the file that is written, before the write and after
// it: a file renamed over or removed at the write would otherwise be reported
// filled while the path holds another file, or none. After the write the old
// bytes go back first, so that the run's file is as it was: torn when they
// cannot (errno the put-back's error), else gone, or failed to tell.
static bool
stillnamed(std::int64_t at, const unsigned char *old, size_t n, bool written, fillfault *why)
{
	naming named = namesfile(libfile, libname);
	if (named == naming::same)
		return true;
	int err = errno;
	if (written && putall(old, n, at) < n)
		*why = fillfault::torn;
	else if (named == naming::failed)
		errno = err, *why = fillfault::failed;
	else
		*why = fillfault::gone;
	return false;
}

bool
fillcrc(fillfault *why)
{
	// the field starts at nibble 17+S, in byte B = (17+S)/2; mid-byte when the
	// walk ended in a byte's low half, and then it runs to the low half of B+2
	size_t n = highnext ? 3 : 2;
	std::int64_t at = (17 + static_cast<std::int64_t>(libsize)) / 2;

	// read the field's bytes again, past the stream's buffer, and one more
	// to learn whether data follows; fewer means the file shrank since the walk
	unsigned char old[4], now[3];
	int got = getall(old, n + 1, at);
	if (got < static_cast<int>(n)) {
		if (got >= 0)
			errno = EIO;
		*why = fillfault::failed;
		return false;
	}
	if (highnext) {
		now[0] = static_cast<unsigned char>((truecrc & 0xF) << 4 | (old[0] & 0xF));
		now[1] = static_cast<unsigned char>(truecrc >> 4 & 0xFF);
		// the high half of B+2 is padding only when the object ends the file
		unsigned keep = got > static_cast<int>(n) ? old[2] & 0xF0u : 0;
		now[2] = static_cast<unsigned char>(keep | (truecrc >> 12 & 0xF));
	} else {
		now[0] = static_cast<unsigned char>(truecrc & 0xFF);
		now[1] = static_cast<unsigned char>(truecrc >> 8 & 0xFF);
	}
	if (!reservefield(libfile, at, n)) {
		*why = fillfault::failed;
		return false;
	}
	if (!stillnamed(at, old, n, false, why))
		return false;
	// an interrupt waits until the field is whole, new or put back; after a
	// failure it waits on, unreleased, so that the run ends with its own line
	holdsignals();
	if (!putfield(at, now, old, n, why) || !stillnamed(at, old, n, true, why))
		return false;
	releasesignals();

	int closed = fclose(libfile);
	libfile = nullptr;
	if (closed != 0)
		*why = fillfault::unclosed;
	return closed == 0;
}
