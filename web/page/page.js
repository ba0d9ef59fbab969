// The page around the console program, bundled into vexsum.js by the build:
// what it does on each event. Each file goes through the engine's check on
// a copy of its head, as much of the file as an object can span (heads.js);
// the rest of the file is read only for its download or the zip, which
// streams it from disk (downloads.js).
import { check } from '../engine.js';
import { clear, ready, take } from './batch.js';
import { markchanged } from './cards.js';
import { downloadall, forgetlinks } from './downloads.js';
import { examine } from './heads.js';
import { athome } from './home.js';
import { dragover, dropped, picked, pickedfolder } from './intake.js';
import { undo } from './list.js';
import { keepforoffline } from './updates.js';
import { reason, tell, ui } from './view.js';
import { chosen, menu, put, speak } from './words.js';

// the program, run once on nothing: a browser that cannot run it says so here
async function load() {
  await check(new Uint8Array(0));
  ui.picker.disabled = ui.folder.disabled = false;
  ui.zone.classList.remove('waiting');
  tell('ready');
  performance.mark('vexsum ready'); // for bench/web: how long after it was asked for
  ready(examine);
}

ui.picker.addEventListener('change', () => {
  take(picked(ui.picker.files));
  ui.picker.value = '';
});
// the browser takes a while to hand over a folder's files, the page frozen
// meanwhile: it says so first, until they come or the pick is cancelled
let beforefolder = null;
ui.folder.addEventListener('click', () => {
  beforefolder = ui.status.dataset.words ? [ui.status.dataset.words, ui.status.wordsvalues] : null;
  tell('readingfolder');
});
ui.folder.addEventListener('cancel', () => {
  if (beforefolder) tell(...beforefolder);
});
ui.folder.addEventListener('change', () => {
  take(pickedfolder(ui.folder.files));
  ui.folder.value = '';
});
// the zip of every corrected file; a file left out of it, changed after
// its verdict, loses its download too
const zipall = () => downloadall().then(left => left.forEach(markchanged));
ui.zipall.addEventListener('click', zipall);
ui.only.addEventListener('change', () => ui.results.classList.toggle('only', ui.only.checked));
// on a phone the filter and Clear fold behind More, unfolded in view
ui.moretools.addEventListener('click', () => {
  const open = ui.moretools.getAttribute('aria-expanded') !== 'true';
  ui.moretools.setAttribute('aria-expanded', String(open));
  // (a frame later: asked for within a tap's click, Chromium does not scroll)
  const extra = document.getElementById(ui.moretools.getAttribute('aria-controls'));
  if (open) requestAnimationFrame(() => extra.scrollIntoView({ block: 'nearest' }));
});
// and folds again on Escape (the focus back on More where it was inside)
// and on a tap elsewhere (before the tap's own work, which may unfold it)
const fold = () => ui.moretools.setAttribute('aria-expanded', 'false');
document.addEventListener('keydown', e => {
  if (e.key !== 'Escape' || ui.moretools.getAttribute('aria-expanded') !== 'true') return;
  const inside = ui.moretools.parentElement.contains(document.activeElement);
  fold();
  if (inside) ui.moretools.focus();
});
document.addEventListener('click', e => {
  if (!ui.moretools.parentElement.contains(e.target)) fold();
}, true);
// what the focus or a link scrolls to stops below the pinned bar, however
// tall the bar is now
const bar = document.getElementById('bar');
new ResizeObserver(() => {
  document.documentElement.style.scrollPaddingTop = `${bar.offsetHeight + 8}px`;
}).observe(bar);
ui.clear.addEventListener('click', clear);
ui.undo.addEventListener('click', undo);
// paste, and the files an installed page is opened with
athome(files => take(picked(files)));
// the whole window takes a drop
window.addEventListener('dragover', dragover);
window.addEventListener('drop', e => {
  dropped(e).then(take, err => {
    tell('dropfailed', { why: reason(err) });
  });
});
// a page kept for Back keeps its downloads
window.addEventListener('pagehide', e => {
  if (!e.persisted) forgetlinks();
});
keepforoffline(zipall);
put(ui.status, 'loading');
// the folder control only where a folder can be picked: an input that takes
// webkitdirectory, on a device that is not touch-only (a coarse pointer and
// no fine one), whose picker offers files or photos and seldom a folder; a
// device with no pointer at all, driven by its keyboard, keeps it
const coarse = matchMedia('(any-pointer: coarse)'), fine = matchMedia('(any-pointer: fine)');
const folders = () => {
  ui.folder.parentElement.hidden = !('webkitdirectory' in HTMLInputElement.prototype) || (coarse.matches && !fine.matches);
};
folders();
coarse.addEventListener('change', folders);
fine.addEventListener('change', folders);
ui.zone.classList.add('waiting');
// the person's language, as soon as its table comes; the menu changes it
menu(ui.language);
speak(chosen());
load().catch(e => {
  tell('nostart', { why: reason(e) });
});
