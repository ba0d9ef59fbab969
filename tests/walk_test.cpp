// The walk takes the body in whole bytes and the CRC table steps; here it must
// agree with the tests' model, which reads nibble by nibble, for every body
// length near the edges of its chunks and slices, in both alignments of the
// CRC field. A read that fails ends the walk, and is not tried again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include "libobj.h"
#include "model.h"

static std::mt19937 rng(20261210);

// an object with a random body of LEN nibbles and CRC in its field
static bytes
randomobject(size_t len, unsigned crc)
{
	std::vector<int> body(len);
	for (int &nib : body)
		nib = static_cast<int>(rng() & 0xF);
	return object(body, crc);
}

// check and walk the file f with a fresh reader, which is left open on it,
// as main does: what it found
static found
walkfile(FILE *f)
{
	libfile = f;
	highnext = eofseen = readerr = 0;
	return findobject();
}

// check and walk these bytes, as a file of their own
static found
walk(const bytes &b)
{
	libfile = tmpfile();
	if (!libfile || fwrite(b.data(), 1, b.size(), libfile) != b.size())
		abort();
	rewind(libfile);
	return walkfile(libfile);
}

static std::vector<size_t>
edgelengths()
{
	std::vector<size_t> lens;
	for (size_t n = 1; n <= 40; n++)
		lens.push_back(n);
	// around the ends of the walk's chunks, which end where the file's do
	// (the body starts at byte 13)
	for (size_t chunks : {size_t{1}, size_t{2}, size_t{31}})
		for (size_t n = 2 * (chunks * bodychunk - 13) - 3; n <= 2 * (chunks * bodychunk - 13) + 3; n++)
			lens.push_back(n);
	lens.push_back(0xFFFFF - 9 - 1);
	lens.push_back(0xFFFFF - 9);
	return lens;
}

TEST(walk, agreeswithnibblebynibble)
{
	for (size_t len : edgelengths()) {
		unsigned stored = rng() & 0xFFFF;
		bytes b = randomobject(len, stored);

		ASSERT_EQ(walk(b), found::object) << len;
		EXPECT_EQ(libsize, len + 9) << len;
		EXPECT_EQ(truecrc, objectcrc(b)) << len;
		EXPECT_EQ(storedcrc, stored) << len;
		// 30 nibbles and the body's: an odd count ends in the pad half-byte
		EXPECT_EQ(highnext, static_cast<int>(len % 2)) << len;
		EXPECT_EQ(eofseen, 0) << len;
		EXPECT_EQ(ftell(libfile), static_cast<long>(b.size())) << len;
		fclose(libfile);
	}
}

TEST(walk, endofbodyorcrcfieldisnotalibrary)
{
	const size_t chunk = 2 * bodychunk; // in nibbles
	for (size_t len : {size_t{1}, size_t{2}, chunk - 1, chunk, chunk + 1, 4 * chunk}) {
		bytes b = randomobject(len, 0);
		// cut inside the body's chunks, before its last byte, and inside the CRC field
		for (size_t keep : {size_t{13}, 13 + len / 4, 13 + len / 2, b.size() - 1}) {
			bytes cut(b.begin(), b.begin() + static_cast<long>(keep));
			EXPECT_EQ(walk(cut), found::none) << len << " cut to " << keep;
			fclose(libfile);
		}
	}
}

#ifdef __GLIBC__
// bytes as a file whose read that would take byte failat fails, with errno
// why, and which counts the reads asked of it after that
struct failing {
	bytes b;
	size_t failat;
	int why;
	size_t at = 0;
	bool failed = false;
	int after = 0;
};

static ssize_t
failingread(void *cookie, char *buf, size_t n)
{
	auto *f = static_cast<failing *>(cookie);
	if (f->failed) {
		f->after++;
	} else if (f->at <= f->failat && f->failat < f->at + n) {
		f->failed = true;
		errno = f->why;
		return -1;
	}
	size_t k = std::min(n, f->b.size() - f->at);
	memcpy(buf, f->b.data() + f->at, k);
	f->at += k;
	return static_cast<ssize_t>(k);
}

// a failed read is an error with its reason (EIO when the system gave none),
// not an end of file, and the reader asks no more of the file: in the
// header, in the size field and in the CRC field, whose nibbles are tested
// for end of file together, and in the body's bulk read
TEST(walk, afailedreadendsitandisnottriedagain)
{
	bytes b = object({5, 5}, 0); // the body in byte 13, the CRC field in 14-15
	for (size_t failat : {size_t{0}, size_t{11}, size_t{13}, size_t{14}}) {
		for (int why : {ENXIO, 0}) {
			failing f{b, failat, why};
			FILE *file = fopencookie(&f, "rb", {failingread, nullptr, nullptr, nullptr});
			ASSERT_TRUE(file);
			setvbuf(file, nullptr, _IONBF, 0); // a read for each byte
			EXPECT_EQ(walkfile(file), found::unread) << failat;
			EXPECT_EQ(readerr, why ? why : EIO) << failat;
			EXPECT_TRUE(f.failed) << failat;
			EXPECT_EQ(f.after, 0) << failat;
			fclose(file);
		}
	}
}
#endif
