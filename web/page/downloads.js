// The downloads: each corrected file's, and one zip of every corrected file
// of the list, each under its name in the list; the zip reads each file's
// head as the program left it and streams the rest of the file from disk,
// leaving out (and naming) a file that changed after its verdict. The zip
// is one stream, which goes to a file the person chooses, through the
// service worker to a download, or into a blob.
import { FileError, rest, verify } from './changed.js';
import { element, reason, tell, ui } from './view.js';
import { onlanguage, t } from './words.js';
import { zipstream } from './zip.js';

const zipname = 'vexsum-corrected.zip';

let fixed = []; // the corrected files of the list: { entry, head, bytes, saved }, head as read, bytes after the run
let links = []; // object URLs of the downloads shown
let aside = null; // what Clear took, until Undo or the next pick: { fixed, links }
let zips = 0; // zips handed to the service worker, for their addresses

// an address of the blob, kept until Clear
export function objecturl(blob) {
  const url = URL.createObjectURL(blob);
  links.push(url);
  return url;
}

// a link that downloads the blob as name
function objectlink(blob, name) {
  const link = element('a');
  link.href = objecturl(blob);
  link.download = name;
  return link;
}

const forget = urls => urls.forEach(url => URL.revokeObjectURL(url));

// the page goes: every download's URL with it, a cleared list's too
export function forgetlinks() {
  forget(links);
  links = [];
  if (aside) forget(aside.links);
}

// Clear: the list's downloads go aside, for Undo; Undo: they come back;
// the next pick: they are gone
export function setaside() {
  dropaside();
  aside = { fixed, links };
  fixed = [];
  links = [];
  showzip();
}
export function putback() {
  if (!aside) return;
  fixed = aside.fixed;
  links = aside.links;
  aside = null;
  showzip();
}
export function dropaside() {
  if (aside) forget(aside.links);
  aside = null;
}

const zipwords = () => t('zipall', { n: fixed.length });

// the button as the list now is
function showzip() {
  if (!ui.zipall.disabled) ui.zipall.textContent = zipwords();
  ui.zipall.hidden = fixed.length < 2;
}
onlanguage(showzip);

// a corrected file joins the zip: { entry, head, bytes }, head as read,
// bytes after the run
export function addtozip(one) {
  fixed.push({ ...one, saved: false });
  showzip();
}

// a file changed after its verdict leaves the zip
export function dropfromzip(entry) {
  fixed = fixed.filter(one => one.entry !== entry);
  showzip();
}

// a file downloaded on its own, or in a zip, is saved
export function saved(entry) {
  for (const one of fixed) if (one.entry === entry) one.saved = true;
}

// how many corrected files of the list are not saved yet
export const unsaved = () => fixed.filter(one => !one.saved).length;

// every corrected file of the list under its name, in one zip: { stream,
// left }, left the FileErrors of the files left out, once the stream ends
function zipped(list) {
  const out = [];
  let done;
  const left = new Promise(resolve => {
    done = resolve;
  });
  async function* members() {
    for (const one of list) {
      try {
        await verify(one.entry, one.head);
      } catch (e) {
        if (!(e instanceof FileError)) throw e;
        out.push(e);
        continue;
      }
      yield { name: one.entry.name, date: one.entry.date, pieces: (async function* () {
        yield one.bytes;
        yield* rest(one.entry, one.bytes);
      })() };
    }
    done(out);
  }
  return { stream: zipstream(members()), left };
}

// the zip in a blob, folded in 16 MB at a time so that the page's own heap
// holds no more; the browser holds the blob, in memory where it has room
async function toblob(stream) {
  let blob = new Blob([]), chunks = [], held = 0;
  for await (const chunk of stream) {
    chunks.push(chunk);
    held += chunk.length;
    if (held > 16 << 20) {
      blob = new Blob([blob, ...chunks]);
      chunks = [];
      held = 0;
    }
  }
  objectlink(new Blob([blob, ...chunks], { type: 'application/zip' }), zipname).click();
}

// where the zip goes: from disk, where the browser lets the page write a
// file the person chooses, that file; served, the download of an address
// that the service worker answers with what is written here (the page
// makes no more than 4 MB ahead of the disk); 'cancelled' when no file was
// chosen; null for a blob, without either (from disk, or before the
// worker is ready, or when the browser refuses the file)
async function destination() {
  const worker = navigator.serviceWorker && navigator.serviceWorker.controller;
  if (!worker && window.showSaveFilePicker) {
    try {
      const file = await window.showSaveFilePicker({ suggestedName: zipname,
        types: [{ description: 'Zip', accept: { 'application/zip': ['.zip'] } }] });
      return await file.createWritable();
    } catch (e) {
      return e && e.name === 'AbortError' ? 'cancelled' : null;
    }
  }
  if (!worker) return null;
  const { readable, writable } = new TransformStream({}, new ByteLengthQueuingStrategy({ highWaterMark: 4 << 20 }));
  const address = `vexsum-corrected.zip?${Date.now()}-${++zips}`;
  const answer = new MessageChannel();
  const taken = await new Promise(resolve => {
    answer.port1.onmessage = () => resolve(true);
    setTimeout(() => resolve(false), 3000);
    worker.postMessage({ zip: address, stream: readable }, [readable, answer.port2]);
  });
  answer.port1.close();
  if (!taken) return null;
  const frame = element('iframe');
  frame.hidden = true;
  frame.src = address;
  document.body.append(frame);
  setTimeout(() => frame.remove(), 60000);
  return writable;
}

// the zip, to where this browser lets it go: { left }, or { cancelled }
async function savezip(list) {
  const sink = await destination();
  if (sink === 'cancelled') return { cancelled: true };
  const { stream, left } = zipped(list);
  if (sink) await stream.pipeTo(sink);
  else await toblob(stream);
  return { left: await left };
}

// "Download all corrected": the list as it is now, in one zip; what was
// left out of it, or why there is none, said and named; the FileErrors of
// the files left out
export async function downloadall() {
  const list = fixed.slice();
  ui.zipall.disabled = true;
  ui.zipall.textContent = t('making');
  try {
    const { cancelled, left } = await savezip(list);
    if (cancelled) {
      tell('zipnotsaved', { zip: zipname });
      return [];
    }
    left.forEach(e => dropfromzip(e.entry));
    for (const one of list) if (!left.some(e => e.entry === one.entry)) one.saved = true;
    if (left.length) tell('leftout', { zip: zipname, why: left.map(e => e.words) });
    return left;
  } catch (e) {
    tell('zipfailed', { zip: zipname, why: reason(e) });
    if (!(e instanceof FileError)) return [];
    dropfromzip(e.entry);
    return [e];
  } finally {
    ui.zipall.disabled = false;
    showzip();
  }
}
