// The names of the list's files: each file's name in the zip and as its
// download, its path where it has one, unique in the list as a system that
// ignores case would see it (GAME.lib, then GAME (2).lib), no file's name
// a folder of another's (data, then data (2)/x.lib), and none longer than
// a zip holds; and the files already in the list, which are not taken twice.

// a book of the names given, the folders they make, and the files, for one list
export const newbook = () => ({ names: new Set(), folders: new Set(), files: new Set() });

// two names that one folder cannot hold both of: case folded fully (the
// final and the medial sigma, ß and ss, ı and i are one) and composed, as
// Windows or macOS would see them; one folded more than a system does costs
// a number, one folded less a file lost when the zip is unpacked
const folded = name => name.normalize('NFD').toUpperCase().toLowerCase().normalize('NFC');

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

// a zip holds names of up to 65,535 bytes in UTF-8: a longer path, less
// room for the numbers that make it unique, loses its first folders, and
// then the end of its own name before the extension
const longest = 65535 - 64;
const size = text => new TextEncoder().encode(text).length;
function fitted(path) {
  if (size(path) <= longest) return path;
  let name = path;
  while (name.includes('/') && size(name) > longest) name = name.slice(name.indexOf('/') + 1);
  const dot = name.lastIndexOf('.'), extension = dot > 0 && size(name.slice(dot)) <= 255 ? name.slice(dot) : '';
  let kept = '', room = longest - size(extension);
  for (const c of name.slice(0, name.length - extension.length)) {
    room -= size(c);
    if (room < 0) break;
    kept += c;
  }
  return kept + extension;
}

// the path, renamed where the book has it: a folder of it that is a file's
// name takes a number (data (2)/x.lib), and so does a name that is already
// a file's or a folder's (GAME (2).lib)
function free(book, path) {
  const parts = path.split('/');
  for (let i = 1; i < parts.length; i++) {
    const given = parts[i - 1];
    for (let n = 2; book.names.has(folded(parts.slice(0, i).join('/'))); n++) parts[i - 1] = `${given} (${n})`;
  }
  const whole = parts.join('/'), taken = name => book.names.has(folded(name)) || book.folders.has(folded(name));
  let name = whole;
  for (let n = 2; taken(name); n++) name = numbered(whole, n);
  book.names.add(folded(name));
  for (let at = name.indexOf('/'); at !== -1; at = name.indexOf('/', at + 1)) book.folders.add(folded(name.slice(0, at)));
  return name;
}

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
    entry.name = free(book, fitted(entry.path));
    fresh.push(entry);
  }
  return { fresh, skipped };
}
