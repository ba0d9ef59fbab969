// Each file as the page takes it: its size and date when given, and, when
// its turn comes, its head, as much as the program reads, and what the
// program makes of it.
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

// the first bytes of a file, as many as the program reads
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
  if (entry.file.size !== entry.size || bytes.length !== Math.min(entry.size, largestspan)) throw gone(entry);
  return bytes;
}

// what the program makes of a file: { head, result }, the head as read and
// the engine's result; a FileError when the file is no longer as it was,
// the engine's error when the program fails
export async function examine(entry) {
  const head = await readhead(entry);
  return { head, result: await check(head, entry.file.name) };
}
