// The list: the cards of every batch since the last Clear, each batch above
// the one before and in its own order, each of its kind (counted from the
// cards, whose kind may change: a corrected file changed after its verdict
// needs attention); the names of its files. Clear takes it all aside,
// until Undo brings it back or the next pick ends it.
import { card, listattention } from './cards.js';
import { addtozip, dropaside, putback, setaside } from './downloads.js';
import { admit, newbook, same } from './names.js';
import { slices } from './turns.js';
import { tell, ui } from './view.js';
import { listof, rewrite, w } from './words.js';

const kinds = ['corrected', 'right', 'refused', 'failed'];

let book = newbook(); // the names of the list's files, and the files in it
let heads = new Map(); // digests of the heads of the list's files, by their path, size and date
let newest = null; // the batch's last card in the list so far: the next go after it
let shelf = []; // the batch's cards not yet in the list: { item, entry, judged }
let shown = 0; // when cards last went into the list, in ms
let cleared = null; // what Clear took, until Undo or the next pick: { cards, attention, book, heads }

// cards go into the list together, at most this often (in ms): each time
// the list is laid out anew, which a card at a time makes slower and
// slower as the list grows
const showevery = 250;

// the files given, as { file, path, size, date }: those new to the list,
// named, and those of a path, size and date already in it, twins, whose
// bytes tell whether they are (alreadyin); named some at a time, the
// browser's turn between (naming thousands takes more than a slice's
// time), and named anew in the list that a Clear meanwhile began
const nameatonce = 250;
export async function admitted(list) {
  const into = book, step = slices(), fresh = [], twins = [];
  for (let at = 0; at < list.length; at += nameatonce) {
    await step();
    const some = admit(into, list.slice(at, at + nameatonce));
    fresh.push(...some.fresh);
    twins.push(...some.skipped);
  }
  if (into === book) return { fresh, twins };
  const again = admit(book, list);
  return { fresh: again.fresh, twins: again.skipped };
}

// the digest of a file's head as read, where the browser gives one (a page
// served over plain HTTP has none: its twins are all checked)
const digest = head => globalThis.crypto?.subtle?.digest('SHA-256', head).then(d => new Uint8Array(d)) ?? null;
const alike = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);

// whether a twin read as HEAD is a file already in the list: the same
// path, size and date, and the same bytes (a file rewritten in place, its
// date kept, is not)
export async function alreadyin(entry, head) {
  const these = heads.get(same(entry));
  const mine = these && digest(head);
  if (!mine) return false;
  const [one, ...theirs] = await Promise.all([mine, ...these]);
  return theirs.some(other => alike(one, other));
}

// a twin that is not in the list after all: a name of its own
export function nameanew(entry) {
  if (entry.name) return;
  // (a copy without its file is never taken for another: only named)
  entry.name = admit(book, [{ path: entry.path, file: null }]).fresh[0].name;
}

// a batch starts: its cards go above the list's
export function newbatch() {
  newest = null;
}

// a file's card, made; true when the cards made so far went into the list
export function place(entry, judged) {
  const item = card(entry, judged);
  const known = judged.head && digest(judged.head);
  if (known) heads.set(same(entry), [...heads.get(same(entry)) ?? [], known]);
  shelf.push({ item, entry, judged });
  if (performance.now() - shown < showevery) return false;
  shelve();
  return true;
}

// the cards made since the last time, into the list after the batch's
// last; their corrected files join the zip
export function shelve() {
  if (shelf.length === 0) return;
  const these = shelf;
  shelf = [];
  shown = performance.now();
  const items = these.map(one => one.item);
  if (newest) newest.after(...items); else ui.results.prepend(...items);
  newest = items[items.length - 1];
  for (const { entry, judged } of these)
    if (judged.kind === 'corrected') addtozip({ entry, head: judged.head, bytes: judged.after });
}

// the cards made and not yet in the list
export const unshown = () => shelf.length;

// the list's attention line, as the list now is
export const attention = () => listattention();

// the list's count of each kind
const counts = () => Object.fromEntries(kinds.map(kind => [kind, ui.results.querySelectorAll(`:scope > li.${kind}`).length]));

// the tally of the whole list, which Download all and the filter act on,
// naming only the kinds it holds; when the list holds more than the
// batch's FINISHED, how many the batch added; and how many of its files
// were SKIPPED
export function tallyline(finished, skipped) {
  const listed = counts();
  let line = w('tally', { counts: listof(kinds.filter(kind => listed[kind]).map(kind => w(kind, { n: listed[kind] }))) });
  const inlist = kinds.reduce((sum, kind) => sum + listed[kind], 0);
  if (inlist > finished) line = w('tallybatch', { tally: line, n: finished });
  return skipped ? w('tallyskipped', { tally: line, skipped: w('skipped', { n: skipped }) }) : line;
}

// Clear: the list, its downloads and its zip go, kept aside until the next
// pick so that Undo can bring them back (cards not yet shown go)
export function takeaside() {
  shelf = [];
  cleared = { cards: Array.from(ui.results.children), attention: Array.from(ui.attention.childNodes), book, heads };
  book = newbook();
  heads = new Map();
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
  ({ book, heads } = back);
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
