// The page's home on the system: served, it names its manifest (opened
// from disk a browser cannot read one, and logs errors if asked to);
// installed, it takes the files that the system hands it (the manifest's
// file_handlers); and files pasted anywhere on the page join the list.
// give(files) takes the files, each a File or, for one that could not be
// read, a file of the page's own that says so.
import { unreadable } from './changed.js';
import { reason } from './view.js';
import { chosen, t } from './words.js';

// each file of a launch read on its own: one that cannot be read is named,
// and the rest go on
function launched(handles) {
  return Promise.all(Array.from(handles, handle => handle.getFile().catch(e => {
    const failed = { file: null, path: handle.name || t('afile') };
    return Object.assign(failed, { failure: unreadable(failed, reason(e)) });
  })));
}

export function athome(give) {
  if (location.protocol !== 'file:') {
    const link = document.createElement('link');
    link.rel = 'manifest';
    // (in the language the page opens in: an installed page's name is its manifest's)
    const lang = chosen();
    link.href = lang === 'en' ? 'vexsum.webmanifest' : `vexsum-${lang}.webmanifest`;
    document.head.append(link);
  }
  if ('launchQueue' in window) {
    window.launchQueue.setConsumer(launch => {
      if (!launch.files || launch.files.length === 0) return;
      launched(launch.files).then(give);
    });
  }
  document.addEventListener('paste', e => {
    const files = e.clipboardData ? e.clipboardData.files : [];
    if (files.length === 0) return;
    e.preventDefault();
    give(files);
  });
}
