// A zip of files stored as they are, written as it is read: a
// ReadableStream that makes the next piece only when asked (so that a
// slow disk or download holds the reading back). Each member's size and
// CRC follow its bytes; its date is the file's, brought into the years a
// zip can hold; ZIP64 records are written where a size, an offset or the
// number of members passes what the plain records hold, and only there.
const most32 = 0xffffffff, most16 = 0xffff;

const table = Array.from({ length: 256 }, (_, n) => {
  for (let k = 0; k < 8; k++) n = n & 1 ? 0xedb88320 ^ (n >>> 1) : n >>> 1;
  return n >>> 0;
});
export function crc32(bytes, crc = 0) {
  crc = ~crc;
  for (let i = 0; i < bytes.length; i++) crc = table[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return ~crc >>> 0;
}

// a zip date is local time, from 1980 to 2107, to two seconds: a file's
// date outside that is taken as the nearest it can hold (a file dated 0
// is common: a reproducible build, an archive's --mtime=@0)
const first = new Date(1980, 0, 1, 0, 0, 0), last = new Date(2107, 11, 31, 23, 59, 58);
export function dosdate(ms) {
  let d = new Date(ms);
  if (!(d >= first)) d = first; // (an unknown date, NaN, too)
  if (d > last) d = last;
  return {
    time: (d.getHours() << 11) | (d.getMinutes() << 5) | (d.getSeconds() >> 1),
    date: ((d.getFullYear() - 1980) << 9) | ((d.getMonth() + 1) << 5) | d.getDate(),
  };
}

function record(length, fill) {
  const bytes = new Uint8Array(length), view = new DataView(bytes.buffer);
  fill({
    u16: (at, v) => view.setUint16(at, v, true),
    u32: (at, v) => view.setUint32(at, v, true),
    u64: (at, v) => view.setBigUint64(at, BigInt(v), true),
  });
  return bytes;
}

const utf8 = 0x800, later = 0x8; // names in UTF-8; size and CRC after the data

function localheader(name, when) {
  const head = record(30 + name.length, w => {
    w.u32(0, 0x04034b50);
    w.u16(4, 20);
    w.u16(6, utf8 | later);
    w.u16(10, when.time);
    w.u16(12, when.date);
    w.u16(26, name.length);
  });
  head.set(name, 30);
  return head;
}

// the member's end: its CRC and sizes, eight bytes each past 4 GiB
function descriptor(crc, size) {
  const big = size >= most32;
  return record(big ? 24 : 16, w => {
    w.u32(0, 0x08074b50);
    w.u32(4, crc);
    if (big) {
      w.u64(8, size);
      w.u64(16, size);
    } else {
      w.u32(8, size);
      w.u32(12, size);
    }
  });
}

// the member's line in the directory at the end; past 4 GiB (its size or
// where it starts) the three numbers go in a ZIP64 field instead
function central({ name, when, crc, size, offset }) {
  const big = size >= most32 || offset >= most32;
  const extra = big ? 28 : 0;
  const line = record(46 + name.length + extra, w => {
    w.u32(0, 0x02014b50);
    w.u16(4, (3 << 8) | 45); // made on Unix-like terms, for its modes
    w.u16(6, big ? 45 : 20);
    w.u16(8, utf8 | later);
    w.u16(12, when.time);
    w.u16(14, when.date);
    w.u32(16, crc);
    w.u32(20, big ? most32 : size);
    w.u32(24, big ? most32 : size);
    w.u16(28, name.length);
    w.u16(30, extra);
    w.u32(38, (0o100644 << 16) >>> 0);
    w.u32(42, big ? most32 : offset);
    if (big) {
      const at = 46 + name.length;
      w.u16(at, 1);
      w.u16(at + 2, 24);
      w.u64(at + 4, size);
      w.u64(at + 12, size);
      w.u64(at + 20, offset);
    }
  });
  line.set(name, 46);
  return line;
}

// the directory's end: with ZIP64's record and its locator before it
// where the count, the size or the place of the directory needs them
function ending(count, size, offset) {
  const big = count >= most16 || size >= most32 || offset >= most32;
  const parts = [];
  if (big) {
    parts.push(record(56, w => {
      w.u32(0, 0x06064b50);
      w.u64(4, 44);
      w.u16(12, (3 << 8) | 45);
      w.u16(14, 45);
      w.u64(24, count);
      w.u64(32, count);
      w.u64(40, size);
      w.u64(48, offset);
    }), record(20, w => {
      w.u32(0, 0x07064b50);
      w.u64(8, offset + size);
      w.u32(16, 1);
    }));
  }
  parts.push(record(22, w => {
    w.u32(0, 0x06054b50);
    w.u16(8, big ? most16 : count);
    w.u16(10, big ? most16 : count);
    w.u32(12, big ? most32 : size);
    w.u32(16, big ? most32 : offset);
  }));
  return parts;
}

// members: an iterable, or async iterable, of { name, date, pieces }:
// the member's path in the zip, its date in ms since 1970, and its bytes
// as an async iterable of Uint8Arrays. An error of any ends the stream
// with that error, and so does a name longer than a zip holds (its length
// is 16 bits), which no tool could read past.
export function zipstream(members) {
  async function* pieces() {
    const lines = [];
    let offset = 0;
    for await (const member of members) {
      const name = new TextEncoder().encode(member.name), when = dosdate(member.date);
      if (name.length > most16)
        throw new RangeError(`${member.name.slice(member.name.lastIndexOf('/') + 1)}: its name in the zip is ` +
          `${name.length} bytes long, and a zip holds ${most16} at most`);
      const head = localheader(name, when);
      const start = offset;
      yield head;
      offset += head.length;
      let crc = 0, size = 0;
      for await (const piece of member.pieces) {
        if (piece.length === 0) continue;
        crc = crc32(piece, crc);
        size += piece.length;
        yield piece;
      }
      const end = descriptor(crc, size);
      yield end;
      offset += size + end.length;
      lines.push(central({ name, when, crc, size, offset: start }));
    }
    let size = 0;
    for (const line of lines) size += line.length;
    yield* lines;
    yield* ending(lines.length, size, offset);
  }
  const out = pieces();
  return new ReadableStream({
    async pull(controller) {
      const { value, done } = await out.next();
      if (done) controller.close();
      else controller.enqueue(value);
    },
    cancel(why) {
      return out.return(why);
    },
  }, { highWaterMark: 0 });
}
