// Each file as the page takes it: its size and date when given, and, when
// its turn comes, its head, as much as the program reads, and what the
// program makes of it. Small files' heads are read many at a time, in one
// read of a blob of their slices (each read is a round trip to the
// browser's own process, and they queue), a group at most groupbytes, the
// next group read while this one is checked; a large file's alone.
import { check, largestspan } from '../engine.js';
import { gone } from './changed.js';
import { slices } from './turns.js';

// each file's size and date as the page takes it (a file removed before
// it is read would read as empty; and they tell a file already in the
// list): Chromium asks the system for them, one file at a time, so that a
// folder of thousands would stop the page for seconds
export async function stamp(list) {
  const step = slices();
  for (const entry of list) {
    await step();
    if (entry.file && entry.size === undefined) {
      entry.size = entry.file.size;
      entry.date = entry.file.lastModified;
    }
  }
}

// the bytes of the program's read of a file of SIZE
const headsize = size => Math.min(size, largestspan);

// the first bytes of a file, as many as the program reads, in a read of its own
async function readhead(entry) {
  if (entry.failure) throw entry.failure;
  let bytes;
  try {
    bytes = new Uint8Array(await entry.file.slice(0, largestspan).arrayBuffer());
  } catch {
    // the browser checks the file against what it was when chosen, and
    // refuses the read of one changed or removed since, each browser with
    // an error and words of its own (NotFoundError, NotReadableError, or
    // Firefox's AbortError, "The operation was aborted."): the page's words
    throw gone(entry);
  }
  if (entry.file.size !== entry.size || bytes.length !== headsize(entry.size)) throw gone(entry);
  return bytes;
}

// a group of heads read at once: at most this many bytes, and this many
// files (so that the first cards come soon)
const groupbytes = 4 << 20, groupfiles = 256;
// a file whose head goes in a group: a small one, which the program reads
// whole, and so is read whole, with no slice (a slice asks the browser's
// process for the file's size and date, as a file's size does: one round
// trip each); one grown since it was chosen reads longer than its size
const groupable = entry => entry.file && !entry.failure && entry.size < largestspan;

// the heads read ahead, by entry: { head, first }, head a promise, first
// whether it begins a group (whose turn starts the next group's read)
const ahead = new WeakMap();

// FILES in one blob, made a few at a time, the browser's turn between (a
// file put in a blob costs the browser's process a moment each)
const blobatonce = 32;
async function together(files) {
  const step = slices(), parts = [];
  for (let at = 0; at < files.length; at += blobatonce) {
    await step();
    parts.push(new Blob(files.slice(at, at + blobatonce)));
  }
  return new Blob(parts);
}

// the heads of the first files of LIST not read yet, as many as a group
// holds, in one read; each copied out, so that a head kept (a corrected
// file's, for its download) keeps no more; when the read fails or comes
// short (a file changed or removed since chosen), each read alone, which
// says which
function readgroup(list) {
  const group = [];
  let bytes = 0;
  for (const entry of list) {
    if (!groupable(entry) || ahead.has(entry)) continue;
    if (group.length === groupfiles || bytes + entry.size > groupbytes) break;
    group.push(entry);
    bytes += entry.size;
  }
  if (group.length === 0) return;
  const all = together(group.map(entry => entry.file)).then(blob => blob.arrayBuffer())
    .then(buffer => (buffer.byteLength === bytes ? new Uint8Array(buffer) : null), () => null);
  let at = 0;
  group.forEach((entry, i) => {
    const from = at;
    at += entry.size;
    const head = all.then(read => (read ? read.slice(from, from + entry.size) : readhead(entry)));
    head.catch(() => {}); // (said when its turn comes)
    ahead.set(entry, { head, first: i === 0 });
  });
}

// what the program makes of a file: { head, result }, the head as read and
// the engine's result; a FileError when the file is no longer as it was,
// the engine's error when the program fails. NEXT: the files after it,
// whose heads are read ahead; SEEN, for a file that may be one already
// checked: whether its head says so, and null without a check if it does.
export async function examine(entry, next = [], seen = null) {
  if (!ahead.has(entry) && groupable(entry)) readgroup([entry, ...next]);
  const read = ahead.get(entry);
  ahead.delete(entry);
  if (read?.first) readgroup(next);
  const head = read ? await read.head : await readhead(entry);
  if (seen && await seen(head)) return null;
  return { head, result: await check(head, entry.file.name) };
}
