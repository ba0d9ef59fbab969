// One card per file: what the program made of it, in words, with the bytes
// changed, the corrected file to download and the program's own lines; and
// the line under the tally that names the files that need attention.
// A card shows the file's name in the list, which its download and its
// member of the zip have too.
import { FileError, verify } from './changed.js';
import { dropfromzip, objectlink, saved } from './downloads.js';
import { basename } from './names.js';
import { count, element, tell, ui } from './view.js';

const hex = bytes => Array.from(bytes, b => b.toString(16).toUpperCase().padStart(2, '0')).join(' ');

// the program's result in words: its kind and sentence, and the bytes changed
export function verdict(result) {
  if (result.kind === 'notlibrary') return { kind: 'refused', words: 'Not a library object: left unchanged' };
  if (result.kind === 'right')
    return { kind: 'right', words: `CRC already right (${result.truecrc}): the file needs no change` };
  const words = result.stored === result.truecrc
    ? `CRC already right (${result.truecrc}); the unused half byte after it is now 0`
    : `CRC corrected: was ${result.stored}, now ${result.truecrc}`;
  return { kind: 'corrected', words, changed: `at byte ${result.at}: ${hex(result.before)} → ${hex(result.after)}` };
}

// one file's card: the verdict first, then the bytes changed and the
// download, then what the console program printed, folded away (and made
// only when unfolded: a thousand cards stay light)
const cardof = new WeakMap(); // each file's card, by its entry

export function card(entry, judged) {
  const item = element('li');
  cardof.set(entry, item);
  item.append(element('h2', '', entry.name), element('p', 'verdict ' + judged.kind, judged.words));
  if (judged.changed) item.append(element('p', 'bytes', judged.changed));
  if (judged.kind === 'corrected') {
    // the head as the program left it, and the rest of the file as it is,
    // once the file is seen to be as it was when checked
    const name = basename(entry.name);
    const blob = new Blob([judged.after, entry.file.slice(judged.head.length)], { type: 'application/octet-stream' });
    const link = objectlink(blob, name, 'download', 'Download ' + name);
    let seen = false;
    link.addEventListener('click', e => {
      if (seen) {
        seen = false;
        return;
      }
      e.preventDefault();
      verify(entry, judged.head).then(() => {
        saved(entry);
        seen = true;
        link.click();
      }, error => {
        if (!(error instanceof FileError)) throw error;
        markchanged(error);
        tell(error.message);
      });
    });
    item.append(link);
  }
  if (judged.lines) {
    const details = element('details');
    details.append(element('summary', '', 'What the console program printed'));
    details.addEventListener('toggle', () => {
      if (details.open && !details.querySelector('pre')) details.append(element('pre', 'lines', judged.lines.join('\n')));
    });
    item.append(details);
  }
  return item;
}

// the files that need attention, each a link to its card, under the tally:
// the first few, then how many more, which the filter shows
const few = 5;
export function listattention(needs) {
  const line = [];
  let named = 0;
  for (const [kind, one, many] of [['refused', 'Not a library object: ', 'Not library objects: '], ['failed', 'Error: ', 'Errors: ']]) {
    const these = needs.filter(n => n.kind === kind);
    if (these.length === 0 || named >= few) continue;
    if (line.length) line.push(' ');
    line.push(these.length === 1 ? one : many);
    these.slice(0, few - named).forEach((n, i) => {
      const link = element('a', '', n.name);
      link.href = '#' + n.id;
      line.push(...(i ? [', ', link] : [link]));
    });
    named += Math.min(these.length, few - named);
    line.push('.');
  }
  if (needs.length > named) {
    const more = element('button', 'more', `and ${count(needs.length - named, 'more', 'more')}`);
    more.type = 'button';
    more.addEventListener('click', () => {
      ui.only.checked = true;
      ui.only.dispatchEvent(new Event('change'));
      ui.results.scrollIntoView();
    });
    line.splice(line.length - 1, 1, ', ', more, '.');
  }
  ui.attention.replaceChildren(...line);
  ui.attention.hidden = line.length === 0;
}

// a file changed after its verdict: its card says so, its download goes,
// and so does its place in the zip
export function markchanged(error) {
  dropfromzip(error.entry);
  const item = cardof.get(error.entry);
  if (!item) return;
  const link = item.querySelector('a.download');
  if (link) link.remove();
  if (!item.querySelector('.verdict.changed')) item.querySelector('.verdict').after(element('p', 'verdict changed', error.message));
}
