// The batch: the files given go through the program one at a time, each
// card shown as it is done (list.js); files given while a batch runs join
// it, and Clear ends it. Each file has a name of its own in the list, and
// a file already in it is skipped, and said to be.
import { FileError } from './changed.js';
import { stamp } from './heads.js';
import { admitted, alreadyin, attention, endaside, nameanew, newbatch, place, shelve, takeaside, tallyline, unshown }
  from './list.js';
import { begin, progress } from './progress.js';
import { slices } from './turns.js';
import { verdict } from './verdict.js';
import { reason, tell, ui } from './view.js';
import { w } from './words.js';

let examine = null; // what the program makes of a file, once it has run in this browser
const waiting = []; // files given while the program loads
let given = Promise.resolve(); // the files given, taken in turn
const batch = {
  pending: [], // { file, path, size, date, name } not yet started
  working: false,
  round: 0, // each Clear starts a new round: a card from an older one is dropped
  finished: 0, // files of the batch done so far, of total
  total: 0,
  skipped: 0, // the batch's files skipped, already in the list
};

// what became of one file: { kind, words, changed, lines, head, after }:
// its verdict, the program's lines, the head read and the head after the
// run (a corrected file's); only kind and words when it could not be read;
// null for a twin (list.js) that is a file already in the list
async function judge(entry) {
  try {
    const examined = await examine(entry, batch.pending, entry.twin && (head => alreadyin(entry, head)));
    if (!examined) return null;
    nameanew(entry);
    const { head, result } = examined;
    return { ...verdict(result), lines: result.lines, head, after: result.bytes };
  } catch (e) {
    nameanew(entry);
    if (e instanceof FileError) return { kind: 'failed', words: e.words };
    // the program ran, and failed: its lines say why
    if (e.lines) return { kind: 'failed', words: w('cantfill', { name: entry.name, why: e.message }), lines: e.lines };
    return { kind: 'failed', words: w('cantread', { name: entry.name, why: reason(e) }) };
  }
}

async function runbatch() {
  const round = batch.round;
  batch.working = true;
  ui.clear.hidden = false;
  ui.attention.hidden = true;
  try {
    progress(batch.finished, batch.total);
    // (heads read ahead leave no wait between files: the browser's turn)
    const step = slices();
    while (batch.pending.length) {
      await step();
      if (round !== batch.round) return;
      const entry = batch.pending.shift();
      const judged = await judge(entry);
      if (round !== batch.round) return;
      if (!judged) {
        batch.total--;
        batch.skipped++;
        continue;
      }
      batch.finished++;
      if (place(entry, judged)) progress(batch.finished, batch.total);
    }
    shelve();
    if (batch.finished) tell(tallyline(batch.finished, batch.skipped));
    else tell('nothingnew', { skipped: w('skipped', { n: batch.skipped }) });
    attention();
  } catch (e) {
    if (round !== batch.round) return;
    shelve();
    tell('stopped', { why: reason(e) });
  }
  ui.meter.hidden = true;
  batch.working = false;
  ui.clear.hidden = ui.filter.hidden = ui.results.children.length === 0;
}

// files given, as { file, path }: a batch of their own, or more for the
// batch that runs; kept until the program is ready. Each is stamped with
// its size and date, and named, in the order given.
export function take(list) {
  if (list.length === 0) return;
  if (!examine) {
    waiting.push(...list);
    tell('loadingfiles', { n: waiting.length });
    return;
  }
  endaside();
  given = given.then(() => stamp(list)).then(() => start(list))
    .catch(e => tell('stopped', { why: reason(e) }));
}

// (a twin, a file of a path, size and date already in the list, goes in
// the batch too, unnamed until its bytes show that it is another file)
async function start(list) {
  const { twins } = await admitted(list);
  for (const entry of twins) entry.twin = true;
  batch.pending.push(...list);
  if (batch.working) {
    batch.total += list.length;
    progress(batch.finished, batch.total);
    return;
  }
  batch.finished = 0;
  batch.total = list.length;
  batch.skipped = 0;
  newbatch();
  begin(batch.total);
  runbatch();
}

// the program has run once: from now on each file goes through HOW
// (heads.js), and the files given meanwhile go in
export function ready(how) {
  examine = how;
  take(waiting.splice(0));
}

// Clear: the batch ends where it is, and the list goes aside (list.js);
// cards not yet shown count as not processed
export function clear() {
  const left = batch.working ? batch.total - batch.finished + unshown() : 0;
  batch.round++;
  batch.pending = [];
  batch.working = false;
  takeaside();
  tell(left ? w('clearedleft', { n: left }) : w('cleared'));
  ui.picker.focus();
}
