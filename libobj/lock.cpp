// Runs on one file take turns: each holds the file alone from its read to
// its close, but not while its report waits for a reader that has paused.
// Any program that may read the file may lock it too, or hold a lease on it,
// for as long as it likes, so a run waits for either ten seconds at most in
// all, and then gives up; main says so.
#include <cerrno>

#include "libobj.h"

// opened (a lease held by another makes the open busy) and locked
static trial
tryfile(const char *name)
{
	if (!libfile) {
		trial opened = openlib(name, &libfile);
		if (opened != trial::done)
			return opened;
	}
	return trylock(libfile);
}

bool
openlocked(const char *name, openfault *why)
{
	// a queue of runs moves on within milliseconds; a long hold is polled
	// gently; the wait is told by the clock, since each try takes its time too
	std::uint64_t start = clockms();
	for (unsigned pause = 1;; pause = pause < 64 ? pause * 2 : 100) {
		switch (tryfile(name)) {
		case trial::done:
			return true;
		case trial::notfile:
			*why = openfault::notfile;
			return false;
		case trial::gone:
			*why = openfault::gone;
			return false;
		case trial::failed:
			*why = openfault::failed;
			return false;
		case trial::busy:
			break;
		}
		if (clockms() - start >= lockwait) {
			*why = openfault::held;
			return false;
		}
		pausefor(pause);
	}
}
