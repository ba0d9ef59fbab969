// Served, the page keeps its own files for a visit offline, through its
// service worker (sw.js); from disk it needs nothing kept, and a browser
// does not offer it. A new version's worker takes over as soon as it has
// fetched the new files: the page then says so, in one line over the foot
// of the page (nothing moves), with a way to reload, and what reloading
// does to the list: while corrected files are not downloaded, it offers
// the zip of them first.
import { unsaved } from './downloads.js';
import { element, ui } from './view.js';
import { onlanguage, t } from './words.js';

// the line as the list now is; zipall makes the zip of every corrected file
function show(line, zipall) {
  const left = unsaved();
  const button = (words, action) => {
    const made = element('button', '', words);
    made.type = 'button';
    made.addEventListener('click', action);
    return made;
  };
  const reload = button(t(left ? 'reloadnow' : 'reload'), () => {
    // files corrected since the line was shown are offered first
    if (unsaved() > left) show(line, zipall);
    else location.reload();
  });
  if (left) {
    line.replaceChildren(t('updateleft', { n: left }) + ' ',
      button(t('zipfirst'), () => zipall().then(() => show(line, zipall))), reload);
  } else {
    line.replaceChildren(t(ui.results.children.length ? 'updatelist' : 'update') + ' ', reload);
  }
}

function offerreload(zipall) {
  const line = element('p', 'update');
  line.id = 'update';
  line.setAttribute('role', 'status');
  show(line, zipall);
  document.querySelector('main').append(line);
  onlanguage(() => show(line, zipall));
}

export function keepforoffline(zipall) {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
  // a new worker says so once it is in charge (a message waits for this
  // listener); the first worker, in charge of a page that had none, brings
  // no new version
  const before = navigator.serviceWorker.controller;
  navigator.serviceWorker.addEventListener('message', e => {
    if (before && e.data && e.data.fresh && !document.getElementById('update')) offerreload(zipall);
  });
  navigator.serviceWorker.startMessages();
  navigator.serviceWorker.register('sw.js').catch(() => {});
}
