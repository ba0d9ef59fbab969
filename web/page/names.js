// The names of the list's files: each file's name in the zip and as its
// download, its path where it has one, unique in the list as a system that
// ignores case would see it (GAME.lib, then GAME (2).lib); and the files
// already in the list, which are not taken twice.

// a book of the names given, and of the files, for one list
export const newbook = () => ({ names: new Set(), files: new Set() });

// two names that one folder cannot hold both of
const folded = name => name.normalize('NFC').toLowerCase();

// a file already in the list: the same path, size and date
export const same = entry => JSON.stringify([entry.path, entry.size, entry.date]);

// the name with a number before its extension: GAME.lib, 2 → GAME (2).lib
export function numbered(path, n) {
  const start = path.lastIndexOf('/') + 1, dot = path.lastIndexOf('.');
  const at = dot > start ? dot : path.length;
  return `${path.slice(0, at)} (${n})${path.slice(at)}`;
}

// the last part of a name: what its download is called
export const basename = name => name.slice(name.lastIndexOf('/') + 1);

// the files given, as { file, path, size, date }: those new to the list,
// each given its name (entry.name), and those skipped as already in it
export function admit(book, list) {
  const fresh = [], skipped = [];
  for (const entry of list) {
    if (entry.file) {
      const key = same(entry);
      if (book.files.has(key)) {
        skipped.push(entry);
        continue;
      }
      book.files.add(key);
    }
    let name = entry.path;
    for (let n = 2; book.names.has(folded(name)); n++) name = numbered(entry.path, n);
    book.names.add(folded(name));
    entry.name = name;
    fresh.push(entry);
  }
  return { fresh, skipped };
}
