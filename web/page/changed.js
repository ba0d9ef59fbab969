// A file the page cannot take as it was: removed or changed since it was
// chosen, or since its verdict, or not readable at all. One error, which
// names the file and says why; the check made before a corrected file is
// downloaded or zipped, that it is still as it was when checked.
// (its words, to be put into words in the page's language, are its words)
import { t, w } from './words.js';

export class FileError extends Error {
  constructor(entry, key, values = {}) {
    const words = w(key, { name: entry.name || entry.path, ...values });
    super(t(words.key, words.values));
    this.name = 'FileError';
    this.entry = entry;
    this.words = words;
  }
}

export const gone = entry => new FileError(entry, 'gone');
export const changed = entry => new FileError(entry, 'changed');
export const unreadable = (entry, why) => new FileError(entry, 'unreadable', { why });

// that a file is still as it was when checked: its size and date as when
// chosen, and its head read again the same (a browser that keeps what it
// knew of the file refuses the read of one changed or removed; another
// reads the file as it is now, and reads it removed as an error); a
// FileError when not
export async function verify(entry, head) {
  let same = entry.file.size === entry.size && entry.file.lastModified === entry.date;
  if (same) {
    try {
      const now = new Uint8Array(await entry.file.slice(0, head.length).arrayBuffer());
      same = now.length === head.length && now.every((b, i) => b === head[i]);
    } catch {
      same = false;
    }
  }
  if (!same) throw changed(entry);
}

// the rest of a corrected file after its head, a piece at a time; a read
// refused (the file changed or went meanwhile) is a FileError
export async function* rest(entry, head) {
  const reader = entry.file.slice(head.length).stream().getReader();
  for (;;) {
    let piece;
    try {
      piece = await reader.read();
    } catch {
      throw changed(entry);
    }
    if (piece.done) return;
    yield piece.value;
  }
}
