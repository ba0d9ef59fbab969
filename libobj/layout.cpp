// What makes a file a library object: the header, the prologue, the size
// field, the body and the CRC field, read once from front to back.
#include "libobj.h"

// "KALMIR-X" low half first, then the prologue 0 4 B 2 0; the eighth byte is free
static const char firstones[] = "B414C4D49425D28504B20";
static const char firstmask[] = "111111111111110011111";
static const int firstlen = 21;

std::uint32_t libsize;
unsigned storedcrc;
unsigned truecrc;

// false: the file holds no library object, or a read failed (readerr)
static bool
checkheader()
{
	for (int i = 0; i < firstlen; i++) {
		int nib = getnibble();
		if (eofseen || (firstmask[i] == '1' && firstones[i] != "0123456789ABCDEF"[nib]))
			return false;
	}
	return true;
}

static bool
walkobject()
{
	unsigned crc = 0;

	libsize = 0;
	for (int i = 0; i < 5; i++) {
		int nib = getnibble();
		libsize += static_cast<std::uint32_t>(nib) << (4 * i);
		crc = crcnibble(crc, nib);
	}
	// the size counts itself (5) and the CRC field (4): at least one body nibble
	if (eofseen || libsize <= 9)
		return false;
	// the size field ends on a byte boundary, so the body's whole bytes
	// go in bulk; an odd last nibble is the low half of the next byte. The
	// body starts at byte 13, and each chunk ends where one of the file's
	// does, so that the stream reads each chunk whole, in one read
	std::uint32_t left = libsize - 9;
	unsigned char chunk[bodychunk];
	for (size_t bytes = left / 2, at = 13; bytes > 0;) {
		size_t room = sizeof chunk - at % sizeof chunk;
		size_t n = bytes < room ? bytes : room;
		getbytes(chunk, n);
		if (eofseen)
			return false;
		crc = crcbytes(crc, chunk, n);
		bytes -= n;
		at += n;
	}
	if (left % 2) {
		int nib = getnibble();
		if (eofseen)
			return false;
		crc = crcnibble(crc, nib);
	}
	// the CRC field's four reads are tested for end of file together
	storedcrc = 0;
	for (int i = 0; i < 4; i++)
		storedcrc += static_cast<unsigned>(getnibble()) << (4 * i);
	if (eofseen)
		return false;
	truecrc = crc & 0xFFFF;
	return true;
}

found
findobject()
{
	bool walked = checkheader() && walkobject();
	if (readerr)
		return found::unread;
	return walked ? found::object : found::none;
}

bool
sameobject()
{
	std::uint32_t size = libsize;
	unsigned crc = truecrc;
	rereadlib();
	return findobject() == found::object && libsize == size && truecrc == crc;
}
