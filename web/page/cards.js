// One card per file: what the program made of it, in words (verdict.js),
// with the bytes changed, the corrected file to download and the program's
// own lines; and the line under the tally that names the files that need
// attention.
// A card shows the file's name in the list, which its download and its
// member of the zip have too.
import { FileError, verify } from './changed.js';
import { dropfromzip, objectlink, saved } from './downloads.js';
import { basename } from './names.js';
import { corrected } from './verdict.js';
import { element, tell, ui } from './view.js';
import { onlanguage, parts, put, w } from './words.js';

// one file's card: the verdict first, then the bytes changed and the
// download, then what the console program printed, folded away (and made
// only when unfolded: a thousand cards stay light)
const cardof = new WeakMap(); // each file's card, by its entry

export function card(entry, judged) {
  const item = element('li');
  cardof.set(entry, item);
  const heading = element('h2', '', entry.name);
  heading.translate = false;
  item.append(heading, put(element('p', 'verdict ' + judged.kind), judged.words.key, judged.words.values));
  if (judged.changed) {
    const bytes = put(element('p', 'bytes'), judged.changed.key, judged.changed.values);
    bytes.translate = false;
    item.append(bytes);
  }
  if (judged.kind === 'corrected') {
    // the head as the program left it, and the rest of the file as it is,
    // once the file is seen to be as it was when checked
    const name = basename(entry.name);
    const link = put(objectlink(corrected(entry.file, judged), name, 'download'), 'download', { name });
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
        tell(error.words);
      });
    });
    item.append(link);
  }
  if (judged.lines) {
    const details = element('details');
    details.append(put(element('summary'), 'printed'));
    details.addEventListener('toggle', () => {
      if (details.open && !details.querySelector('pre')) {
        const lines = element('pre', 'lines', judged.lines.join('\n'));
        lines.translate = false;
        details.append(lines);
      }
    });
    item.append(details);
  }
  return item;
}

// the files that need attention, each a link to its card, under the tally:
// the first few, then how many more, which the filter shows; again in
// another language
const few = 5;
let needed = [];
const piece = words => {
  const made = document.createDocumentFragment();
  made.append(...parts(words.key, words.values));
  return made;
};
export function listattention(needs) {
  needed = needs;
  const line = [];
  let named = 0;
  for (const [kind, key] of [['refused', 'needsrefused'], ['failed', 'needsfailed']]) {
    const these = needs.filter(n => n.kind === kind);
    if (these.length === 0 || named >= few) continue;
    const names = these.slice(0, few - named).map(n => {
      const link = element('a', '', n.name);
      link.href = '#' + n.id;
      link.translate = false;
      return link;
    });
    line.push(w(key, { n: these.length, names }));
    named += names.length;
  }
  const out = [];
  line.forEach((words, i) => {
    if (i) out.push(' ');
    const last = i === line.length - 1;
    if (!last || needs.length === named) {
      out.push(...parts('sentence', { words: piece(words) }));
      return;
    }
    const more = put(element('button', 'more'), 'more', { n: needs.length - named });
    more.type = 'button';
    more.addEventListener('click', () => {
      ui.only.checked = true;
      ui.only.dispatchEvent(new Event('change'));
      ui.results.scrollIntoView();
    });
    out.push(...parts('sentencemore', { words: piece(words), more }));
  });
  ui.attention.replaceChildren(...out);
  ui.attention.hidden = out.length === 0;
}
onlanguage(() => {
  if (!ui.attention.hidden) listattention(needed);
});

// a file changed after its verdict: its card says so, its download goes,
// and so does its place in the zip
export function markchanged(error) {
  dropfromzip(error.entry);
  const item = cardof.get(error.entry);
  if (!item) return;
  const link = item.querySelector('a.download');
  if (link) link.remove();
  if (!item.querySelector('.verdict.changed')) item.querySelector('.verdict').after(put(element('p', 'verdict changed'), error.words.key, error.words.values));
}
