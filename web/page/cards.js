// One card per file: what the program made of it, in words (verdict.js),
// with the bytes changed, the corrected file to download and the program's
// own lines; and the line under the tally that names the files that need
// attention.
// A card shows the file's name in the list, which its download and its
// member of the zip have too.
import { FileError, verify } from './changed.js';
import { dropfromzip, objecturl, saved } from './downloads.js';
import { basename } from './names.js';
import { corrected } from './verdict.js';
import { element, tell, ui } from './view.js';
import { onlanguage, parts, put, w } from './words.js';

// one file's card: the verdict first, then the bytes changed and the
// download, then what the console program printed, folded away. What a
// card may be asked for is made only when it is: the program's lines when
// unfolded, the download's blob and address when reached for; one handler
// for all cards, so that a thousand cards stay light.
const cardof = new WeakMap(); // each file's card, by its entry
const downloadof = new WeakMap(); // each card's download: { entry, judged, made, seen }, by its link
const linesof = new WeakMap(); // the program's lines, by their card's details
let cards = 0; // cards made, for their ids

export function card(entry, judged) {
  const item = element('li', 'card ' + judged.kind);
  item.id = 'card' + ++cards;
  item.tabIndex = -1; // a link to it moves the focus too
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
    const name = basename(entry.name);
    // (a link to its own card until the download is reached for)
    const link = put(element('a', 'download'), 'download', { name });
    link.href = '#' + item.id;
    link.download = name;
    downloadof.set(link, { entry, judged, made: false, seen: false });
    item.append(link);
  }
  if (judged.lines) {
    const details = element('details');
    details.append(put(element('summary'), 'printed'));
    linesof.set(details, judged.lines);
    item.append(details);
  }
  return item;
}

// a download reached for (pointed at, focused, or clicked): its address,
// the head as the program left it and the rest of the file as it is
function reached(link) {
  const one = downloadof.get(link);
  if (!one || one.made) return one;
  link.href = objecturl(corrected(one.entry.file, one.judged));
  one.made = true;
  return one;
}
const downloadat = e => (e.target instanceof Element ? e.target.closest('a.download') : null);
for (const type of ['pointerover', 'focusin']) ui.results.addEventListener(type, e => {
  const link = downloadat(e);
  if (link) reached(link);
});
// a download clicked goes once the file is seen to be as it was when checked
ui.results.addEventListener('click', e => {
  const link = downloadat(e), one = link && reached(link);
  if (!one) return;
  if (one.seen) {
    one.seen = false;
    return;
  }
  e.preventDefault();
  verify(one.entry, one.judged.head).then(() => {
    saved(one.entry);
    one.seen = true;
    link.click();
  }, error => {
    if (!(error instanceof FileError)) throw error;
    markchanged(error);
    tell(error.words);
  });
});
// the program's lines, the first time their card's details unfold (toggle
// does not bubble: caught on its way down)
ui.results.addEventListener('toggle', e => {
  const details = e.target, lines = linesof.get(details);
  if (!lines || !details.open || details.querySelector('pre')) return;
  const pre = element('pre', 'lines', lines.join('\n'));
  pre.translate = false;
  details.append(pre);
}, true);

// the files that need attention, each a link to its card, under the tally,
// in the list's order: the first few, then how many more, which the filter
// shows; again in another language, and when a card comes to need it
const few = 5;
const piece = words => {
  const made = document.createDocumentFragment();
  made.append(...parts(words.key, words.values));
  return made;
};
export function listattention() {
  const line = [];
  let named = 0, all = 0;
  for (const [kind, key] of [['refused', 'needsrefused'], ['failed', 'needsfailed']]) {
    const these = ui.results.querySelectorAll(`:scope > li.${kind}`);
    all += these.length;
    if (these.length === 0 || named >= few) continue;
    const names = Array.from({ length: Math.min(these.length, few - named) }, (_, i) => {
      const link = element('a', '', these[i].querySelector('h2').textContent);
      link.href = '#' + these[i].id;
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
    if (!last || all === named) {
      out.push(...parts('sentence', { words: piece(words) }));
      return;
    }
    const more = put(element('button', 'more'), 'more', { n: all - named });
    more.type = 'button';
    more.addEventListener('click', () => {
      // (on a phone the filter folds behind More: unfolded, to be seen on)
      if (ui.moretools.checkVisibility()) ui.moretools.setAttribute('aria-expanded', 'true');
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
  if (!ui.attention.hidden) listattention();
});

// a file changed after its verdict: its card says so, its download goes,
// and so does its place in the zip; it needs attention now, and the tally
// counts it so
export function markchanged(error) {
  dropfromzip(error.entry);
  const item = cardof.get(error.entry);
  if (!item) return;
  const link = item.querySelector('a.download');
  if (link) link.remove();
  if (item.querySelector('.verdict.changed')) return;
  item.querySelector('.verdict').after(put(element('p', 'verdict changed'), error.words.key, error.words.values));
  item.classList.replace('corrected', 'failed');
  if (!ui.attention.hidden) listattention();
}
