// The list: the cards of every batch since the last Clear, each batch above
// the one before and in its own order; its count of each kind, which
// Download all and the filter act on; the cards that need attention; the
// names of its files. Clear takes it all aside, until Undo brings it back
// or the next pick ends it.
import { card, listattention } from './cards.js';
import { addtozip, dropaside, putback, setaside } from './downloads.js';
import { admit, newbook } from './names.js';
import { tell, ui } from './view.js';
import { listof, rewrite, w } from './words.js';

const kinds = ['corrected', 'right', 'refused', 'failed'];
const counted = () => ({ corrected: 0, right: 0, refused: 0, failed: 0 });

let listed = counted(); // the list's count of each kind, all its batches
let book = newbook(); // the names of the list's files, and the files in it
let needs = []; // the list's cards that need attention, in its order: { name, kind, id }
let newneeds = 0; // how many of them are the batch's, at their head
let newest = null; // the batch's last card in the list so far: the next go after it
let shelf = []; // the batch's cards not yet in the list: { item, entry, judged }
let shown = 0; // when cards last went into the list, in ms
let cards = 0; // cards made, for their ids
let cleared = null; // what Clear took, until Undo or the next pick: { cards, attention, book, listed, needs }

// cards go into the list together, at most this often (in ms): each time
// the list is laid out anew, which a card at a time makes slower and
// slower as the list grows
const showevery = 250;

// the files given, as { file, path, size, date }: those new to the list,
// named, and those skipped as already in it
export const admitted = list => admit(book, list);

// a batch starts: its cards go above the list's
export function newbatch() {
  newest = null;
  newneeds = 0;
}

// a file's card, made; true when the cards made so far went into the list
export function place(entry, judged) {
  const item = card(entry, judged);
  item.className = 'card ' + judged.kind;
  item.id = 'card' + ++cards;
  item.tabIndex = -1; // a link to it moves the focus too
  shelf.push({ item, entry, judged });
  if (performance.now() - shown < showevery) return false;
  shelve();
  return true;
}

// the cards made since the last time, into the list after the batch's
// last; their files join the zip and the list of those that need attention
export function shelve() {
  if (shelf.length === 0) return;
  const these = shelf;
  shelf = [];
  shown = performance.now();
  const items = these.map(one => one.item);
  if (newest) newest.after(...items); else ui.results.prepend(...items);
  newest = items[items.length - 1];
  for (const { item, entry, judged } of these) {
    listed[judged.kind]++;
    if (judged.kind === 'refused' || judged.kind === 'failed')
      needs.splice(newneeds++, 0, { name: entry.name, kind: judged.kind, id: item.id });
    if (judged.kind === 'corrected') addtozip({ entry, head: judged.head, bytes: judged.after });
  }
}

// the cards made and not yet in the list
export const unshown = () => shelf.length;

// the list's attention line, as the list now is
export const attention = () => listattention(needs);

// the tally of the whole list, which Download all and the filter act on,
// naming only the kinds it holds; when the list holds more than the
// batch's FINISHED, how many the batch added; and how many of its files
// were SKIPPED
export function tallyline(finished, skipped) {
  let line = w('tally', { counts: listof(kinds.filter(kind => listed[kind]).map(kind => w(kind, { n: listed[kind] }))) });
  const inlist = kinds.reduce((sum, kind) => sum + listed[kind], 0);
  if (inlist > finished) line = w('tallybatch', { tally: line, n: finished });
  return skipped ? w('tallyskipped', { tally: line, skipped: w('skipped', { n: skipped }) }) : line;
}

// Clear: the list, its downloads and its zip go, kept aside until the next
// pick so that Undo can bring them back (cards not yet shown go)
export function takeaside() {
  shelf = [];
  cleared = { cards: Array.from(ui.results.children), attention: Array.from(ui.attention.childNodes),
    book, listed, needs };
  book = newbook();
  listed = counted();
  needs = [];
  setaside();
  ui.results.replaceChildren();
  ui.clear.hidden = ui.filter.hidden = ui.attention.hidden = ui.zipall.hidden = ui.meter.hidden = true;
  ui.undo.hidden = cleared.cards.length === 0;
}

// a pick ends what Clear took
export function endaside() {
  if (!cleared) return;
  cleared = null;
  ui.undo.hidden = true;
  dropaside();
}

// Undo: the list that Clear took comes back as it was (a batch that Clear
// ended stays ended)
export function undo() {
  const back = cleared;
  if (!back) return;
  cleared = null;
  ui.results.replaceChildren(...back.cards);
  ({ book, listed, needs } = back);
  putback();
  newest = null;
  ui.attention.replaceChildren(...back.attention);
  ui.attention.hidden = back.attention.length === 0;
  ui.undo.hidden = true;
  ui.clear.hidden = ui.filter.hidden = false;
  rewrite(ui.results);
  tell('back', { n: back.cards.length });
  ui.clear.focus();
}
