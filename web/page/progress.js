// Where the batch is: the status line and the bar, and now and then the
// same for a screen reader, which hears the batch's start, where it is and
// its tally, not every file of a thousand.
import { ui } from './view.js';
import { put, t } from './words.js';

// how often a screen reader hears where the batch is, at most (in ms)
const sayevery = 5000;
let spoken = 0; // when the batch's progress was last said, in ms

// a batch of N files starts
export function begin(n) {
  put(ui.said, 'checking', { n });
  spoken = performance.now();
}

// where the batch is, in the line and the bar at once, as its cards go in
// (a change a file would lay the page out again for each); said now and then
export function progress(finished, total) {
  const words = t('working', { done: Math.min(finished + 1, total), total });
  delete ui.status.dataset.words;
  ui.status.textContent = words;
  ui.meter.max = total;
  ui.meter.value = finished;
  ui.meter.hidden = false;
  const now = performance.now();
  if (now - spoken >= sayevery) {
    spoken = now;
    delete ui.said.dataset.words;
    ui.said.textContent = words;
  }
}
