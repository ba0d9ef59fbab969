// The batch: the files given go through the program one at a time, each
// card shown as it is done; files given while a batch runs join it, and
// Clear ends it. Each file has a name of its own in the list, and a file
// already in it is skipped, and said to be.
import { FileError } from './changed.js';
import { card, listattention, verdict } from './cards.js';
import { addtozip, dropaside, putback, setaside } from './downloads.js';
import { admit, newbook } from './names.js';
import { reason, tell, ui } from './view.js';
import { put, rewrite, t, w } from './words.js';

const counted = () => ({ corrected: 0, right: 0, refused: 0, failed: 0 });

const state = {
  examine: null, // what the program makes of a file, once it has run in this browser
  waiting: [], // files given while the program loads
  // the batch: files given while one runs join it, and Clear ends it
  pending: [], // { file, path, size, date, name } not yet started
  working: false,
  round: 0, // each Clear starts a new round: a card from an older one is dropped
  finished: 0, // files of the batch done so far, of total
  total: 0,
  skipped: 0, // the batch's files skipped, already in the list
  listed: counted(), // the list's count of each kind, all its batches: what its actions act on
  newest: null, // the batch's last card in the list so far: the next go after it
  shelf: [], // the batch's cards not yet in the list: { item, entry, judged }
  shown: 0, // when cards last went into the list, in ms
  needs: [], // the list's cards that need attention, in its order: { name, kind, id }
  newneeds: 0, // how many of them are the batch's, at their head
  spoken: 0, // when the batch's progress was last said, in ms
  cards: 0, // cards made, for their ids
  book: newbook(), // the names of the list's files, and the files in it
  cleared: null, // the list that Clear took, until Undo or the next pick: { cards, attention, book }
  given: Promise.resolve(), // the files given, taken in turn
};

// what became of one file: { kind, words, changed, lines, head, after }:
// its verdict, the program's lines, the head read and the head after the
// run (a corrected file's); only kind and words when it could not be read
async function judge(entry) {
  try {
    const { head, result } = await state.examine(entry);
    return { ...verdict(result), lines: result.lines, head, after: result.bytes };
  } catch (e) {
    if (e instanceof FileError) return { kind: 'failed', words: e.words };
    // the program ran, and failed: its lines say why
    if (e.lines) return { kind: 'failed', words: w('cantfill', { name: entry.name, why: e.message }), lines: e.lines };
    return { kind: 'failed', words: w('cantread', { name: entry.name, why: reason(e) }) };
  }
}

// a long piece of work goes in slices of at most this long (in ms), the
// browser's turn between them: a task of 50 ms is one a person feels
const slicefor = 20;
// the browser's turn: the scheduler's where it has one, else a message's (a
// timer nested waits 4 ms at least)
const turn = globalThis.scheduler?.yield ? () => globalThis.scheduler.yield() : () => new Promise(resolve => {
  const channel = new MessageChannel();
  channel.port1.onmessage = () => resolve();
  channel.port2.postMessage(null);
});
// before each step of one piece of work: the browser's turn, once the
// slice has run its time; and first, since the work may follow a long task
// of the browser's own (a folder's files handed over)
function slices() {
  let since = -Infinity;
  return async () => {
    if (performance.now() - since < slicefor) return;
    await turn();
    since = performance.now();
  };
}

// each file's size and date as the page takes it (a file removed before
// it is read would read as empty; and they tell a file already in the
// list): Chromium asks the system for them, one file at a time, so that a
// folder of thousands would stop the page for seconds
async function stamp(list) {
  const step = slices();
  for (const entry of list) {
    await step();
    if (entry.file && entry.size === undefined) {
      entry.size = entry.file.size;
      entry.date = entry.file.lastModified;
    }
  }
}

// cards go into the list together, at most this often (in ms): each time
// the list is laid out anew, which a card at a time makes slower and
// slower as the list grows
const showevery = 250;

// the cards made since the last time, into the list after the batch's
// last, each batch above the one before, in its own order; their files
// join the zip and the list of those that need attention
function shelve() {
  const shelf = state.shelf;
  if (shelf.length === 0) return;
  state.shelf = [];
  state.shown = performance.now();
  const items = shelf.map(one => one.item);
  if (state.newest) state.newest.after(...items); else ui.results.prepend(...items);
  state.newest = items[items.length - 1];
  progress();
  for (const { item, entry, judged } of shelf) {
    state.listed[judged.kind]++;
    if (judged.kind === 'refused' || judged.kind === 'failed')
      state.needs.splice(state.newneeds++, 0, { name: entry.name, kind: judged.kind, id: item.id });
    if (judged.kind === 'corrected') addtozip({ entry, head: judged.head, bytes: judged.after });
  }
}

// a screen reader hears the batch's start, where it is at most this often
// (in ms), and its tally: not every file of a thousand
const sayevery = 5000;

// where the batch is, in the line and the bar at once, as its cards go in
// (a change a file would lay the page out again for each); said now and then
function progress() {
  const words = t('working', { done: Math.min(state.finished + 1, state.total), total: state.total });
  delete ui.status.dataset.words;
  ui.status.textContent = words;
  ui.meter.max = state.total;
  ui.meter.value = state.finished;
  ui.meter.hidden = false;
  const now = performance.now();
  if (now - state.spoken >= sayevery) {
    state.spoken = now;
    delete ui.said.dataset.words;
    ui.said.textContent = words;
  }
}

const kinds = ['corrected', 'right', 'refused', 'failed'];

// the tally of the whole list, which Download all and the filter act on;
// when the list holds more than this batch, how many files the batch added
function tallyline() {
  let line = w('tally', Object.fromEntries(kinds.map(kind => [kind, w(kind, { n: state.listed[kind] })])));
  const inlist = kinds.reduce((sum, kind) => sum + state.listed[kind], 0);
  if (inlist > state.finished) line = w('tallybatch', { tally: line, n: state.finished });
  return state.skipped ? w('tallyskipped', { tally: line, skipped: w('skipped', { n: state.skipped }) }) : line;
}

async function runbatch() {
  const round = state.round;
  state.working = true;
  ui.clear.hidden = false;
  ui.attention.hidden = true;
  try {
    progress();
    while (state.pending.length) {
      const entry = state.pending.shift();
      const judged = await judge(entry);
      if (round !== state.round) return;
      const item = card(entry, judged), kind = judged.kind;
      state.finished++;
      item.className = 'card ' + kind;
      item.id = 'card' + ++state.cards;
      item.tabIndex = -1; // a link to it moves the focus too
      state.shelf.push({ item, entry, judged });
      if (performance.now() - state.shown >= showevery) shelve();
    }
    shelve();
    tell(tallyline());
    listattention(state.needs);
  } catch (e) {
    if (round !== state.round) return;
    shelve();
    tell('stopped', { why: reason(e) });
  }
  ui.meter.hidden = true;
  state.working = false;
  ui.clear.hidden = ui.filter.hidden = ui.results.children.length === 0;
}

// files given, as { file, path }: a batch of their own, or more for the
// batch that runs; kept until the program is ready. Each is stamped with
// its size and date, and named, in the order given.
export function take(list) {
  if (list.length === 0) return;
  if (!state.examine) {
    state.waiting.push(...list);
    tell('loadingfiles', { n: state.waiting.length });
    return;
  }
  // a pick ends what Clear took
  if (state.cleared) {
    state.cleared = null;
    ui.undo.hidden = true;
    dropaside();
  }
  // (named in a task of their own: naming thousands takes a slice's time)
  state.given = state.given.then(() => stamp(list)).then(() => turn()).then(() => start(list))
    .catch(e => tell('stopped', { why: reason(e) }));
}

function start(list) {
  const { fresh, skipped } = admit(state.book, list);
  if (fresh.length === 0) {
    if (!state.working) tell('nothingnew', { skipped: w('skipped', { n: skipped.length }) });
    else state.skipped += skipped.length;
    return;
  }
  state.pending.push(...fresh);
  if (state.working) {
    state.total += fresh.length;
    state.skipped += skipped.length;
    progress();
    return;
  }
  state.finished = 0;
  state.total = fresh.length;
  state.skipped = skipped.length;
  state.newest = null;
  state.newneeds = 0;
  put(ui.said, 'checking', { n: state.total });
  state.spoken = performance.now();
  runbatch();
}

// the program has run once: from now on each file goes through examine
// (intake.js), and the files given meanwhile go in
export function ready(examine) {
  state.examine = examine;
  take(state.waiting.splice(0));
}

// Clear: the batch ends where it is, and the list, its downloads and its
// zip go, kept aside until the next pick so that Undo can bring them back
// (cards not yet shown go, and count as not processed)
export function clear() {
  const left = state.working ? state.total - state.finished + state.shelf.length : 0;
  state.shelf = [];
  state.round++;
  state.pending = [];
  state.working = false;
  state.cleared = { cards: Array.from(ui.results.children), attention: Array.from(ui.attention.childNodes),
    book: state.book, listed: state.listed, needs: state.needs };
  state.book = newbook();
  state.listed = counted();
  state.needs = [];
  setaside();
  ui.results.replaceChildren();
  ui.clear.hidden = ui.filter.hidden = ui.attention.hidden = ui.zipall.hidden = ui.meter.hidden = true;
  ui.undo.hidden = state.cleared.cards.length === 0;
  tell(left ? w('clearedleft', { n: left }) : w('cleared'));
  ui.picker.focus();
}

// Undo: the list that Clear took comes back as it was (a batch that Clear
// ended stays ended)
export function undo() {
  const back = state.cleared;
  if (!back) return;
  state.cleared = null;
  ui.results.replaceChildren(...back.cards);
  state.book = back.book;
  state.listed = back.listed;
  state.needs = back.needs;
  putback();
  state.newest = null;
  ui.attention.replaceChildren(...back.attention);
  ui.attention.hidden = back.attention.length === 0;
  ui.undo.hidden = true;
  ui.clear.hidden = ui.filter.hidden = false;
  rewrite(ui.results);
  tell('back', { n: back.cards.length });
  ui.clear.focus();
}
