// The files given to the page, as { file, path }: from the picker, a
// paste, the system's launch of an installed page, the folder picker or a
// drop on the window, a dropped folder walked whole.
import { gone } from './changed.js';

// the system's order is none: a folder's files go by name
const inorder = (a, b) => (a < b ? -1 : a > b ? 1 : 0);

// (a file the page could not read comes as one of its own, which says so)
export const picked = files => Array.from(files, file => (file.failure ? file
  : { file, path: file.webkitRelativePath || file.name }));

// a folder from the folder picker, by path
export const pickedfolder = files => picked(files).sort((a, b) => inorder(a.path, b.path));

// a dropped folder's files, subfolders included, in name order; a file that
// cannot be opened gets a card that says so
async function walk(entry, out) {
  const path = entry.fullPath.replace(/^\//, '');
  if (entry.isDirectory) {
    const reader = entry.createReader(), all = [];
    for (;;) {
      const some = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (some.length === 0) break;
      all.push(...some);
    }
    all.sort((a, b) => inorder(a.name, b.name));
    for (const inner of all) await walk(inner, out);
  } else {
    try {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
      out.push({ file, path });
    } catch {
      const failed = { file: null, path };
      out.push(Object.assign(failed, { failure: gone(failed) }));
    }
  }
  return out;
}

// while a drag is over the window, it says so, until a moment after the
// last dragover (the timer that ends the cue)
let dragend = 0;
export function dragover(e) {
  e.preventDefault();
  document.body.classList.add('dragging');
  clearTimeout(dragend);
  dragend = setTimeout(() => document.body.classList.remove('dragging'), 200);
}

// what was dropped anywhere on the window, folders walked
export function dropped(e) {
  e.preventDefault();
  document.body.classList.remove('dragging');
  // the entries can be had only while the event lasts; their files later
  const items = Array.from(e.dataTransfer.items || []).filter(i => i.kind === 'file');
  const entries = items.map(i => (i.webkitGetAsEntry ? i.webkitGetAsEntry() : null));
  if (entries.length === 0 || entries.some(x => !x)) return Promise.resolve(picked(e.dataTransfer.files));
  return (async () => {
    const list = [];
    for (const entry of entries) await walk(entry, list);
    return list;
  })();
}
