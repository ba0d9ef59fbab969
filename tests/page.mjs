// The page in a real browser, Chromium or Firefox ESR, served on 127.0.0.1
// with its Content-Security-Policy as a header and opened from disk; files
// given through its own inputs. For each file the page must say what
// happened in words (corrected, already right, not a library object), show
// the bytes changed, offer a corrected file alone for download with the
// console program's bytes, and keep the console's lines; and every state
// around that stays true (see each row below).
//
// The checks are one table, `rows`: a row is { name, run, at, only, why,
// seconds }. `run(t)` gets a fresh tab and the helpers in `t`; `at` is where
// the page is opened ('served' unless it names 'disk' too: then it runs once
// in each place); a row that one browser alone can make names it in `only`
// and says why in `why`. Firefox runs only the rows named in `FIREFOX`
// (below the rows): where its engine or the browser's own parts make a
// difference; the others test the page's own code, which Chromium shows.
// Each row is reported on its own line ("ok NAME", "FAIL NAME: WHY",
// "TITLE: skipped: NAME: WHY") and runs whatever the others did;
// WEBCHECKS=REGEX runs only the rows whose names match (in Firefox too,
// named in FIREFOX or not).
// usage: node page.mjs chromium|firefox WEB-BUILD NATIVE-VEXSUM NATIVE-MKLIB GOLDEN-TABLE
//        node page.mjs install WEB-BUILD   (the pinned packages alone)
//   (77: the browser or the npm registry missing; SCREENSHOT=FILE.png: a picture of the page too)
import { createHash } from 'node:crypto';
import { appendFileSync, copyFileSync, mkdirSync, mkdtempSync, openSync, closeSync, readFileSync, readdirSync, rmSync, statSync,
  truncateSync, utimesSync, writeFileSync, writeSync } from 'node:fs';
import { createServer as listen } from 'node:net';
import { tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { spawnSync } from 'node:child_process';
import { tools, launch, serve, opened, ready, status, count, settled, give, givebytes, cards, download,
  clickcard, clickzip, readzip, consoleof } from './browser.mjs';

const [which, ...rest] = process.argv.slice(2);
const [build, vexsum, mklib, golden] = rest.map(p => resolve(p));
const screenshot = process.env.SCREENSHOT;
const title = `web-${which}`;
const { puppeteer, axe, unzip } = tools(build, title);
// (the packages alone: what the two browsers' runs share, once before them)
if (which === 'install') process.exit(0);
const work = mkdtempSync(join(tmpdir(), `vexsum-${title}-`));
const downloads = join(work, 'downloads');
const disk = pathToFileURL(join(build, 'vexsum.html')).href;
const wait = ms => new Promise(done => setTimeout(done, ms));
// shut(BROWSER or PAGE, or a promise of one[, MS]): closed, or left after MS (30 s), which a stuck one never ends
const shut = (what, ms = 30000) => Promise.race([Promise.resolve(what).then(w => w.close()), wait(ms)]).catch(() => {});
const consoled = path => consoleof(vexsum, work, path);

// what the page must say of each file, in its own words: the verdict and
// the bytes changed (null: none); written out, so that a page that misreads
// the program cannot agree with a test that misreads it the same way
const CORRECTED = ['CRC corrected: was 0000, now 737A', 'CRC corrected: was 0000, now 5117'];
const RIGHT = ['CRC already right (737A): the file needs no change', 'CRC already right (5117): the file needs no change'];
const REFUSED = 'Not a library object: left unchanged';
const SAYS = {
  'odd.lib': [CORRECTED[0], 'at byte 13: 00 00 00 → A0 37 07'],
  'odd-pad-set.lib': [CORRECTED[0], 'at byte 13: 00 00 F0 → A0 37 07'],
  'odd-stored-1234.lib': ['CRC corrected: was 1234, now 737A', 'at byte 13: 40 23 01 → A0 37 07'],
  'odd-already-right.lib': [RIGHT[0], null],
  'odd-right-pad-set.lib': ['CRC already right (737A); the unused half byte after it is now 0', 'at byte 15: F7 → 07'],
  'odd-eighth-byte-E.lib': [CORRECTED[0], 'at byte 13: 00 00 00 → A0 37 07'],
  'odd-data-after.lib': [CORRECTED[0], 'at byte 13: 00 00 F0 → A0 37 F7'],
  'even.lib': [CORRECTED[1], 'at byte 14: 00 00 → 17 51'],
  'even-already-right.lib': [RIGHT[1], null],
  'even-日本.lib.lib': [CORRECTED[1], 'at byte 14: 00 00 → 17 51'],
  'even-data-after.lib': [CORRECTED[1], 'at byte 14: 00 00 → 17 51'],
  'data-after.lib': [CORRECTED[0], 'at byte 13: 00 00 F0 → A0 37 F7'],
  'cut.lib': [REFUSED, null],
  'notes.txt': [REFUSED, null],
  'largest.lib': ['CRC corrected: was 0000, now BAA4', 'at byte 524296: 00 00 → A4 BA'],
  'largest-odd-data-after.lib': ['CRC corrected: was 0000, now F756', 'at byte 524295: 09 00 F0 → 69 75 FF'],
};

// The files, all made here by the project's own code: the golden table's
// library rows, in both alignments, data after an object, a cut object, a
// text file, the largest object (mklib), and a hundred small objects
const files = [];
function make(name, bytes, listed = false) {
  const path = join(work, 'in', name);
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, bytes);
  if (listed) files.push(path);
  return path;
}
const hex = h => Buffer.from(h, 'hex');
const made = hexbody => spawnSync(mklib, [hexbody, '0000']).stdout;
for (const line of readFileSync(golden, 'utf8').split('\n')) {
  const cols = line.split('|').map(c => c.trim());
  if (cols.length === 7 && cols[1] === 'FILE' && cols[4].includes('Library CRC')) make(`${cols[0]}.lib`, hex(cols[2]), true);
}
make('data-after.lib', Buffer.concat([hex('4B414C4D49522D58402BA000000000F0'), Buffer.from('more data')]), true);
make('cut.lib', hex('4B414C4D49522D58402BA000000000'), true);
make('notes.txt', Buffer.from('Not a library object at all.\n'), true);
// a seeded generator of hex digits, so that every run has the same files
let seed = 1;
const digit = () => '0123456789ABCDEF'[((seed = (seed * 1103515245 + 12345) % 2147483648) >> 16) % 16];
const digits = n => Array.from({ length: n }, digit).join('');
const body = digits(0xFFFFF - 9);
const largest = spawnSync(mklib, ['-', '0000'], { input: body }).stdout;
make('largest.lib', largest, true);
// the largest object with a set pad bit after it can't be: an odd one just
// below it, with data after it that the page's copy must see
const oddest = spawnSync(mklib, ['-', '0000'], { input: body.slice(0, -1) }).stdout;
make('largest-odd-data-after.lib', Buffer.concat([oddest.subarray(0, -1),
  Buffer.from([oddest.at(-1) | 0xF0]), Buffer.from('after')]), true);
const many = Array.from({ length: 100 }, (_, i) =>
  make(`many/${String(i).padStart(3, '0')}.lib`, made(digits(200 + (i * 337) % 1800))));
const sample = readFileSync(join(dirname(new URL(import.meta.url).pathname), '..', 'examples', 'wrongcrc.lib'));
// the files made above whose names end so, in the order given
const infiles = (...ends) => ends.flatMap(end => files.filter(p => p.endsWith(`/${end}`)));
const [odd, even, notes] = infiles('odd.lib', 'even.lib', 'notes.txt');
const right = make('right.lib', consoled(odd).after);
// fifty more, each its own file
const rights = Array.from({ length: 50 }, (_, i) => make(`rights/${String(i).padStart(2, '0')}.lib`, consoled(odd).after));
// heavy(): a hundred copies of the largest object, a batch that takes a
// moment in any browser
let heavied;
const heavy = () => heavied ||= Array.from({ length: 100 }, (_, i) => make(`heavy/${String(i).padStart(3, '0')}.lib`, largest));
// COLLECTION(NAME, N): N files, every other one an object with a wrong CRC
// and the rest text files; their paths
const collection = (name, n) => Array.from({ length: n }, (_, i) =>
  make(`${name}/${String(i).padStart(3, '0')}${i % 2 ? '.txt' : '.lib'}`, readFileSync(i % 2 ? notes : many[i % 100])));

// compare(T, PATH, CARD, BYTES): the card against the console program's run
// on the file, BYTES the card's download
function compare(t, path, card, bytes) {
  const name = basename(path), { lines, after } = consoled(path), [words, changed] = SAYS[name];
  t.expect(card.name === name, `name ${card.name}`);
  t.expect(card.lines?.split('\n').join('\n') === lines.join('\n'), `${name}: lines ${card.lines}, console ${lines}`);
  t.expect(card.folded, `${name}: the console's lines are not folded away`);
  t.expect(card.verdict === words, `${name}: verdict ${card.verdict}, want ${words}`);
  t.expect(card.bytes === changed, `${name}: bytes ${card.bytes}, want ${changed}`);
  if (changed)
    t.expect(card.download === name && card.label === `Download ${name}` && bytes?.equals(after),
      `${name}: the download differs from the console program's bytes`);
  else t.expect(card.download === null, `${name}: an unchanged file offers a download`);
}

// what the page's own observers saw, set up before its scripts run
const HEARD = () => {
  window.heard = [];
  new MutationObserver(() => window.heard.push([performance.now(), document.getElementById('said').textContent]))
    .observe(document.getElementById('said'), { childList: true, characterData: true, subtree: true });
};
// blobs the page makes, by type, from now on
const BLOBS = () => {
  window.made = [];
  const url = URL.createObjectURL;
  URL.createObjectURL = b => { window.made.push(b.type); return url(b); };
};
// showSaveFilePicker stood in for: refusing with the error named, or giving
// a file that keeps what is written in window.saved (or, full, fails)
const SAVED = (refused, full) => {
  window.saved = [];
  window.showSaveFilePicker = async options => {
    if (refused) throw new DOMException('stood in', refused);
    window.asked = options.suggestedName;
    return { createWritable: async () => new WritableStream({
      write: chunk => { if (full) throw new Error('the disk is full'); window.saved.push(...chunk); } }) };
  };
};
// the page's service worker in charge, and what its caches hold: [[name, [file...]]...]
const CONTROLLED = () => new Promise(done => {
  setTimeout(() => done('no service worker'), 10000);
  const kept = () => caches.keys().then(names => Promise.all(names.map(n => caches.open(n).then(c => c.keys())
    .then(k => [n, k.map(r => r.url.replace(/.*\//, '')).sort()])))).then(done, e => done(String(e)));
  if (navigator.serviceWorker.controller) kept();
  else navigator.serviceWorker.addEventListener('controllerchange', kept);
});
const visible = (page, selector) => page.$eval(selector, e => e.checkVisibility());
const INVIEW = id => {
  const r = document.getElementById(id).getBoundingClientRect();
  return [r.top, r.bottom, innerHeight, r.width > 0];
};
// the launch queue of an installed page stood in for, set up before the
// page's scripts run: window.launched(LAUNCH) hands it files as the system would
const LAUNCHQUEUE = () => Object.defineProperty(window, 'launchQueue', { configurable: true,
  value: { setConsumer: f => { window.launched = f; } } });
// files pasted on the page, [[NAME, HEX]...]
const PASTE = named => {
  const list = new DataTransfer();
  for (const [name, h] of named) list.items.add(new File([Uint8Array.from(h.match(/../g), x => parseInt(x, 16))], name));
  const paste = new ClipboardEvent('paste', { clipboardData: list, bubbles: true });
  // (Firefox gives a script's paste event a copy of its data without the files)
  if (!paste.clipboardData?.files.length) Object.defineProperty(paste, 'clipboardData', { value: list });
  document.querySelector('h1').dispatchEvent(paste);
};
// each member of a zip's directory: [name, its date as zip holds it (year, month, day)]
function zipdates(zip) {
  let end = zip.length - 22;
  while (end > 0 && zip.readUInt32LE(end) !== 0x06054b50) end--;
  const members = [];
  for (let at = zip.readUInt32LE(end + 16); zip.readUInt32LE(at) === 0x02014b50;) {
    const n = zip.readUInt16LE(at + 28), date = zip.readUInt16LE(at + 14);
    members.push([zip.toString('utf8', at + 46, at + 46 + n), [(date >> 9) + 1980, (date >> 5) & 15, date & 31]]);
    at += 46 + n + zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32);
  }
  return members;
}

// visitedonce(T, MAXAGE): a copy of the served page (the files its worker
// keeps, as its list names them, and the worker) in a folder of its own,
// visited once from a server of its own until the worker is in charge;
// then the server ends. { copy, own, page: its address, port, caches }
async function visitedonce(t, maxage = 0) {
  const own = readFileSync(join(build, 'sw.js'), 'utf8').match(/const own = '([^']*)'/)[1].split(' ');
  const copy = mkdtempSync(join(work, 'site-'));
  for (const name of [...own, 'sw.js']) copyFileSync(join(build, name), join(copy, name));
  const apart = await serve(copy, { maxage });
  try {
    await t.open(`${apart.url}vexsum.html`);
    return { copy, own, page: `${apart.url}vexsum.html`, port: apart.port, caches: await t.page.evaluate(CONTROLLED) };
  } finally {
    await apart.close();
  }
}

// what is wrong with the page's caches: one, named for the version and a hash, holding its files
function pagecache(held, own) {
  const version = consoled(odd).lines[0].match(/vexsum v(\S+)/)[1];
  if (!Array.isArray(held) || held.length !== 1) return `caches ${JSON.stringify(held)}, want one`;
  const [name, kept] = held[0];
  if (!new RegExp(`^vexsum-${version.replace(/\./g, '\\.')}-[0-9a-f]{16}$`).test(name))
    return `cache ${name}, want vexsum-${version}-HASH`;
  if (kept.join() !== [...own].sort().join()) return `cache holds ${kept}, want ${[...own].sort()}`;
  return null;
}

// bigfile(): the sample and then 200 MB of other bytes; its path
function bigfile() {
  const path = join(work, 'in', 'big.lib'), fd = openSync(path, 'w');
  writeSync(fd, sample);
  const chunk = Buffer.alloc(1 << 20);
  for (let left = 200 * (1 << 20) - sample.length; left > 0; left -= chunk.length) {
    for (let i = 0; i < chunk.length; i += 4) chunk.writeUInt32LE(Math.floor(Math.random() * 2 ** 32), i);
    writeSync(fd, chunk, 0, Math.min(left, chunk.length));
  }
  closeSync(fd);
  return path;
}

// changefiles(T, HOW): a file for each of HOW given, then on disk each
// 'rewritten' (its first byte), 'grown', 'removed' or 'left'; their paths
async function changefiles(t, how) {
  const paths = how.map((k, i) => make(`later-${'abcd'[i]}.lib`, readFileSync(many[i])));
  await t.give(paths);
  for (const [i, k] of how.entries()) {
    if (k === 'rewritten') writeFileSync(paths[i], Buffer.concat([Buffer.from('X'), readFileSync(paths[i]).subarray(1)]));
    if (k === 'grown') appendFileSync(paths[i], 'more');
    if (k === 'removed') rmSync(paths[i]);
  }
  return paths;
}
const RAW = ['NotReadableError', 'NotFoundError', 'network error', 'operation was aborted', 'could not be read'];
const CDP = 'Firefox is driven over WebDriver BiDi, which has no such command (a Chrome DevTools Protocol one)';
const NOFOLDER = "Firefox's WebDriver BiDi cannot give an input a folder (input.setFiles refuses a directory)";

// The page's tables of words, and a browser that reads the languages given first
const wordsdir = join(dirname(new URL(import.meta.url).pathname), '..', 'web', 'page', 'words');
const WORDS = Object.fromEntries(readdirSync(wordsdir).filter(f => f.endsWith('.json')).map(f =>
  [f.slice(0, -5), JSON.parse(readFileSync(join(wordsdir, f), 'utf8'))]));
const LANGUAGES = tags => {
  Object.defineProperty(navigator, 'languages', { get: () => tags });
  Object.defineProperty(navigator, 'language', { get: () => tags[0] });
};
const right2 = make('right2.lib', consoled(even).after);
let refusedmade;
const refusedsix = () => refusedmade ||= Array.from({ length: 6 }, (_, i) => make(`n${i}.txt`, Buffer.from('no object\n')));

// inlanguage(T, LANG, ADDRESS, READY): the page opened, in LANG's words once ready
async function inlanguage(t, lang, address = t.where, said = WORDS[lang].ready) {
  await t.page.goto(address);
  await t.page.waitForFunction((l, r) => document.documentElement.lang === l &&
    document.getElementById('status')?.textContent === r, { timeout: 30000 }, lang, said);
}

// givein(T, PATHS, ADDED): the files through the picker, in any language,
// and the batch waited for (ADDED of them new to the list); the words of
// the picker
async function givein(t, paths, added = paths.length) {
  const before = await count(t.page);
  await (await t.page.$('#files')).uploadFile(...paths);
  await t.page.waitForFunction(n => document.querySelectorAll('#results li').length === n &&
    document.getElementById('meter').hidden, { timeout: 60000, polling: 50 }, before + added);
  return [null, await t.page.$eval('.pick', e => e.textContent)];
}

// the made-up language: each English letter accented, each sentence a third
// longer and in brackets; the placeholders kept
const ACCENTED = Object.fromEntries([...'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ']
  .map((c, i) => [c, [...'àƀçđéƒĝĥîĵķĺɱñöþǫŕšţûṽŵẋýžÀƁÇĐÉƑĜĤÎĴĶĹṀÑÖÞǪŔŠŢÛṼŴẊÝŽ'][i]]));
const pseudoof = words => '⟦' + words.split(/(\{\w+\})/).map((piece, i) => (i % 2 ? piece
  : [...piece].map(c => ACCENTED[c] || c).join(''))).join('') + '·'.repeat(Math.ceil(words.length / 3)) + '⟧';
const PSEUDO = Object.fromEntries(Object.entries(WORDS.en).map(([key, entry]) => [key, typeof entry === 'string'
  ? pseudoof(entry) : Object.fromEntries(Object.entries(entry).map(([form, words]) => [form, pseudoof(words)]))]));

// what the page shows that is not in the made-up language: its visible
// text, its title, labels and the drop cue, with the names and bytes of
// files, the archive's name and the program's lines (marked not to be
// translated) aside
const UNSAID = () => {
  const english = text => /[A-Za-z]/.test(text.replace(/\b(vexsum-corrected\.zip|[\w-]+\.(lib|txt)|[0-9A-F]{2,4})\b/g, ''));
  const found = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const parent = node.parentElement;
    if (!node.textContent.trim() || parent.closest('[translate=no], option, noscript, script')) continue;
    if (!parent.checkVisibility() && !parent.closest('#said')) continue;
    if (english(node.textContent)) found.push(node.textContent.trim());
  }
  for (const e of document.querySelectorAll('[aria-label]')) if (english(e.getAttribute('aria-label'))) found.push(e.getAttribute('aria-label'));
  if (english(document.title)) found.push(document.title);
  if (english(document.body.dataset.drop || 'none')) found.push(`drop: ${document.body.dataset.drop}`);
  return found;
};

// pseudo(T): every state of the page in the made-up language, from a copy
// of the page whose Spanish table is the made-up one (Spanish lists
// without a word between names): the first screen, a
// batch with each kind of verdict and more files to look at than are
// named, a file changed after its verdict, Clear and Undo, a new version
async function pseudo(t) {
  const own = readFileSync(join(build, 'sw.js'), 'utf8').match(/const own = '([^']*)'/)[1].split(' ');
  const copy = mkdtempSync(join(work, 'pseudo-'));
  for (const name of [...own, 'sw.js']) copyFileSync(join(build, name), join(copy, name));
  const table = join(work, 'es.json');
  writeFileSync(table, JSON.stringify(PSEUDO));
  spawnSync(process.execPath, [join(dirname(new URL(import.meta.url).pathname), '..', 'web', 'tools', 'words.js'), copy,
    join(build, 'vexsum.webmanifest'), table]);
  const apart = await serve(copy);
  try {
    await t.page.evaluateOnNewDocument(LANGUAGES, ['es']);
    const states = [];
    const look = async state => {
      const left = await t.page.evaluate(UNSAID);
      if (left.length) states.push(`${state}: ${[...new Set(left)].join(' | ')}`);
    };
    await inlanguage(t, 'es', `${apart.url}vexsum.html`, PSEUDO.ready);
    await look('first screen');
    const later = make('later-p.lib', readFileSync(odd));
    await givein(t, [odd, even, right2, notes, later, ...refusedsix()]);
    await t.page.evaluate(() => document.querySelectorAll('#results details').forEach(d => { d.open = true; }));
    await look('a batch');
    writeFileSync(later, Buffer.concat([Buffer.from('X'), readFileSync(later).subarray(1)]));
    await t.page.evaluate(() => Array.from(document.querySelectorAll('#results li'))
      .find(li => li.querySelector('h2').textContent === 'later-p.lib').querySelector('a.download').click());
    await t.page.waitForSelector('#results .verdict.changed', { timeout: 10000 });
    await look('a file changed after its verdict');
    await t.page.click('#only');
    await look('the filter on');
    await t.page.click('#clear');
    await look('cleared');
    await t.page.click('#undo');
    await look('back');
    // the new-version line, as a new worker's word brings it to a page in its charge
    await t.page.evaluate(CONTROLLED);
    await inlanguage(t, 'es', `${apart.url}vexsum.html`, PSEUDO.ready);
    await givein(t, [odd, even]);
    await t.page.evaluate(() => navigator.serviceWorker.dispatchEvent(new MessageEvent('message', { data: { fresh: 'new' } })));
    await t.page.waitForSelector('#update', { timeout: 10000 }).catch(() => states.push('no new-version line'));
    await look('a new version');
    t.expect(!states.length, states.join('; '));
  } finally {
    await apart.close();
  }
}

const rows = [
  { name: 'largest object made', run: t => t.expect(largest.length === 524298, `${largest.length} bytes`) },

  { name: 'served page', run: async t => {
    t.note(`served, the page was ready ${(await t.open()).toFixed(0)} ms after it was asked for`);
    t.expect(await t.page.$eval('#files', e => !e.disabled), 'the input stays disabled');
    // nothing comes from anywhere but the page's own folder
    const sources = await t.page.evaluate(() => performance.getEntriesByType('resource').map(e => e.name));
    t.expect(sources.every(s => s.startsWith(t.served.url) || s.startsWith('data:')), sources);
    const label = await t.page.$eval('label[for=files]', e => e.textContent);
    t.expect(label.includes('Choose library files'), label);
    // the folder's root is the page too
    await t.open(t.served.url);
    t.expect(await t.page.title() === 'vexsum: fill in the CRC of calculator library objects', `the root: ${await t.page.title()}`);
  } },

  ...files.map(path => ({ name: `alone ${basename(path)}`, run: async t => {
    await t.open();
    const [card] = await t.give([path]);
    compare(t, path, card, await t.bytesof(card, 0));
  } })),

  // each file's verdict, its download and the zip of every corrected file,
  // byte for byte the console's; served, the zip goes to disk through the
  // service worker, never whole in a blob; from disk it is a blob, where
  // the browser refuses the page a file of the person's choosing (stood in
  // for) or has none; nothing in the console
  { name: 'main path', at: ['served', 'disk'], run: async t => {
    await t.open();
    if (t.at === 'disk') await t.page.evaluate(SAVED, 'NotAllowedError', false);
    const four = [odd, even, right, notes];
    const shown = await t.give(four);
    // (a batch keeps its own order, above the batches before it)
    t.expect(shown.map(c => c.name).join() === 'odd.lib,even.lib,right.lib,notes.txt', shown.map(c => c.name));
    for (const [i, path] of four.entries()) {
      const card = shown[i], want = path === right ? RIGHT[0] : SAYS[basename(path)][0];
      t.expect(card.verdict === want, `${card.name}: ${card.verdict}, want ${want}`);
      t.expect((card.download !== null) === want.startsWith('CRC corrected'), `${card.name}: download ${card.download}`);
      if (card.download) {
        const bytes = await t.bytesof(card, i);
        t.expect(bytes?.equals(consoled(path).after), `${card.name}: the download differs from the console's bytes`);
      }
    }
    t.expect(await status(t.page) === '2 corrected, 1 already right, 1 not a library object', await status(t.page));
    const { held, made: blobs } = await t.zipall();
    t.expect(Object.keys(held).join() === 'odd.lib,even.lib' && held['odd.lib'].equals(consoled(odd).after) &&
      held['even.lib'].equals(consoled(even).after), `zip: ${Object.keys(held)}`);
    t.expect(JSON.stringify(blobs) === (t.at === 'disk' ? '["application/zip"]' : '[]'), `blobs made: ${blobs}`);
    t.expect(t.errors.length === 0, `the console: ${t.errors}`);
  } },

  { name: 'five at once', run: async t => {
    await t.open();
    const some = files.slice(0, 5);
    const shown = await t.give(some);
    for (const [i, path] of some.entries()) compare(t, path, shown[i], await t.bytesof(shown[i], i));
    const words = await status(t.page), want = `${some.filter(p => SAYS[basename(p)][1]).length} corrected`;
    t.expect(words.startsWith(want), `${words}, want it to start ${want}`);
    const said = await t.page.$eval('#said', e => [e.getAttribute('aria-live'), e.textContent]);
    t.expect(said[0] === 'polite' && said[1] === words, `the tally is not said: ${said}`);
  } },

  { name: 'failing file mid-batch', run: async t => {
    // a file that cannot be read, in the middle of a batch: said, and the batch goes on
    await t.open();
    await givebytes(t.page, [['first.lib', readFileSync(odd)], ['a/b.lib', readFileSync(odd)], ['last.lib', readFileSync(even)]]);
    await settled(t.page, 3);
    const shown = await t.page.evaluate(() => [document.getElementById('status').textContent,
      ...Array.from(document.querySelectorAll('#results li')).slice(0, 3).map(li => li.textContent)]);
    t.expect(shown[0] === '2 corrected, 1 error', shown[0]);
    t.expect(shown[2].includes('Could not read a/b.lib: the program cannot take a file of that name'), shown[2]);
    t.expect(shown[3].includes(CORRECTED[1]), shown[3]);
  } },

  { name: '200 MB file', seconds: 300, run: async t => {
    // the object and then data: only its head is read, and the download is
    // the console's file
    await t.open();
    const path = bigfile();
    const begun = performance.now();
    const [card] = await t.give([path]);
    t.note(`a 200 MB file took ${(performance.now() - begun).toFixed(0)} ms`);
    const sha = b => b && createHash('sha256').update(b).digest('hex');
    t.expect(sha(await t.bytesof(card, 0)) === sha(consoled(path).after), "the download differs from the console's file");
  } },

  { name: '3 GB sparse file', seconds: 180, run: async t => {
    // no library object: its head alone is read
    await t.open();
    const path = join(work, 'in', 'sparse.bin');
    writeFileSync(path, '');
    truncateSync(path, 3 * 1024 ** 3);
    const begun = performance.now();
    const [card] = await t.give([path], { timeout: 120000 });
    t.note(`a 3 GB sparse file took ${(performance.now() - begun).toFixed(0)} ms`);
    t.expect(card.verdict === REFUSED, card.verdict);
  } },

  { name: 'largest object in the engine, in the page', run: async t => {
    // through the engine (the page's holds no globals: the package's module
    // is the same): the result the console program gives (its pace is
    // bench/page.mjs's)
    await t.open();
    const said = await t.page.evaluate(async b64 => {
      const bytes = Uint8Array.from(atob(b64), c => c.charCodeAt(0));
      const { check } = await import('./npm/vexsum.mjs');
      const r = await check(bytes, 'largest.lib');
      return [r.kind, r.stored, r.truecrc, r.at, r.lines.join('\n')];
    }, largest.toString('base64'));
    const { lines } = consoled(infiles('largest.lib')[0]);
    t.expect(JSON.stringify(said) === JSON.stringify(['corrected', '0000', 'BAA4', 524296, lines.join('\n')]), said.slice(0, 4));
  } },

  { name: "module in the browser, and the served page's policy", run: async t => {
    // the npm package's module, vexsum.mjs, imported by a served page: the
    // same engine; nothing the page did broke its policy
    await t.open();
    await t.give([odd]);
    const said = await t.page.evaluate(h => import('./npm/vexsum.mjs')
      .then(m => m.check(Uint8Array.from(h.match(/../g), x => parseInt(x, 16))))
      .then(r => [r.kind, r.stored, r.truecrc, r.at], e => String(e)), '4B414C4D49522D58402BA00000000000');
    t.expect(JSON.stringify(said) === '["corrected","0000","737A",13]', said);
    t.expect((await t.violations()).length === 0, await t.violations());
  } },

  { name: 'Clear', run: async t => {
    // Clear only when there is something to clear, and mid-batch it ends the
    // batch, in the first and in a later one
    await t.open();
    t.expect(!await visible(t.page, '#clear'), 'Clear is shown with nothing to clear');
    for (const which_ of ['first', 'second']) {
      if (which_ === 'second') {
        await t.give([odd]);
        t.expect(await visible(t.page, '#clear'), 'no Clear beside a card');
      }
      const before = await count(t.page);
      // Clear clicked once the fifth card has come, in a task of its own
      // (not amid the page's), the count read in the same task, so that no
      // card comes between; set up before the pick, which a browser may
      // return from only once the batch is well under way
      await t.page.evaluate(k => {
        window.clearedat = 0;
        const list = document.getElementById('results');
        const seen = new MutationObserver(() => {
          if (list.querySelectorAll('li').length < k) return;
          seen.disconnect();
          setTimeout(() => {
            window.clearedat = list.querySelectorAll('li').length;
            document.getElementById('clear').click();
          });
        });
        seen.observe(list, { childList: true, subtree: true });
      }, before + 5);
      await (await t.page.$('#files')).uploadFile(...heavy());
      const shown = await (await t.page.waitForFunction(() => window.clearedat, { timeout: 30000 })).jsonValue() - before;
      await wait(1500); // what was under way when Clear came must not come back
      const want = `Cleared; ${100 - shown} files were not processed`;
      t.expect(await status(t.page) === want && await count(t.page) === 0,
        `${which_} batch: ${await status(t.page)} with ${await count(t.page)} cards, want ${want} and none`);
      t.expect(!await visible(t.page, '#clear'), `${which_} batch: Clear is shown with nothing to clear`);
      const focused = await t.page.evaluate(() => document.activeElement.id);
      t.expect(focused === 'files', `${which_} batch: focus on ${focused} after Clear`);
    }
  } },

  { name: 'pick mid-batch', run: async t => {
    // a pick during a batch joins it: counted, and the tally covers all
    await t.open();
    await t.page.evaluate(() => {
      window.said = [];
      new MutationObserver(() => window.said.push(document.getElementById('status').textContent))
        .observe(document.getElementById('status'), { childList: true, characterData: true, subtree: true });
    });
    const two = [odd, notes];
    const letgo = await holdreads(t.page);
    await (await t.page.$('#files')).uploadFile(...many);
    await t.page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Working:'),
      { timeout: 30000 });
    await (await t.page.$('#files')).uploadFile(...two);
    await t.page.waitForFunction(() => / of 102$/.test(document.getElementById('status').textContent), { timeout: 30000 });
    await letgo();
    await settled(t.page, 102);
    const said = await t.page.evaluate(() => window.said);
    t.expect(said.some(w => /^Working: \d+ of 102$/.test(w)), said.slice(-3));
    const counted = (await status(t.page)).match(/\d+/g).reduce((a, n) => a + Number(n), 0);
    t.expect(counted === 102, `${await status(t.page)} counts ${counted} of 102`);
    const names = (await cards(t.page, 102)).map(c => c.name);
    t.expect(names.join() === [...many, ...two].map(p => basename(p)).join(), names.slice(-3));
  } },

  // a file removed, or changed, between the pick and its read: the page's
  // own words, never the browser's
  { name: 'file removed after it was chosen', run: t => beforeread(t, 'removed') },
  { name: 'file cut short after it was chosen', run: t => beforeread(t, 'cut short') },
  { name: 'file changed after it was chosen', run: t => beforeread(t, 'changed'), only: 'chromium',
    why: 'Firefox reads a file as it is at the read: the change is the file that it checks' },

  { name: 'folder dropped', only: 'chromium', why: `a drag of files from the system: ${CDP}`, run: async t => {
    // a drop anywhere in the window, not only on the box: a nested folder is
    // walked, each file under its path in it, beside a file dropped with it
    const tree = join(work, 'tree');
    const inside = { 'a.lib': many[0], 'sub/b.txt': notes, 'sub/deeper/c.lib': many[0] };
    for (const [name, source] of Object.entries(inside)) {
      mkdirSync(dirname(join(tree, name)), { recursive: true });
      copyFileSync(source, join(tree, name));
    }
    await t.open();
    const below = await t.page.evaluate(() => { window.scrollTo(0, 0); return innerHeight - 20; }); // under the box
    const cdp = await t.page.createCDPSession();
    for (const type of ['dragEnter', 'dragOver', 'drop']) {
      if (type === 'drop') {
        const cue = await t.page.evaluate(() => getComputedStyle(document.body, '::after').content);
        t.expect(cue.includes('Drop'), `no cue while a drag is over the window: ${cue}`);
      }
      await cdp.send('Input.dispatchDragEvent', { type, x: 640, y: below,
        data: { items: [], files: [tree, many[1]], dragOperationsMask: 65535 } });
    }
    await settled(t.page, 4, 30000);
    const shown = await cards(t.page, 4);
    t.expect(shown.map(c => c.name).join() === [...Object.keys(inside).map(n => `tree/${n}`), '001.lib'].join(),
      shown.map(c => c.name));
    // (the generated objects store 0000; the console program gives the true CRC)
    const fixed = p => `CRC corrected: was 0000, now ${consoled(p).lines.at(-1).split('\t')[2]}`;
    const words = [fixed(many[0]), REFUSED, fixed(many[0]), fixed(many[1])];
    t.expect(shown.map(c => c.verdict).join() === words.join(), shown.map(c => c.verdict));
    t.expect((await t.bytesof(shown[0], 0))?.equals(consoled(many[0]).after), "the download differs from the console's file");
  } },

  { name: 'Back and Forward', run: async t => {
    // the page comes back from the browser's cache, and its downloads still work
    await t.open();
    const [card] = await t.give([many[0], notes]);
    await t.page.evaluate(() => { window.kept = true; });
    await t.page.goto(`${t.served.url}vexsum.css`);
    // (a page back from the cache fires no load, which goBack would wait for)
    await t.page.evaluate(() => history.back());
    await t.page.waitForFunction(() => location.pathname.endsWith('/vexsum.html') && document.getElementById('results'),
      { timeout: 10000 });
    if (!await t.page.evaluate(() => window.kept === true)) return t.skip('the browser did not keep the page');
    t.expect(await count(t.page) === 2, `${await count(t.page)} cards after Back`);
    t.expect((await t.bytesof(card, 0))?.equals(consoled(many[0]).after),
      "the download after Back differs from the console's file");
  } },

  { name: 'a list that reads at a glance', run: async t => {
    // each kind of verdict its own mark and tint; the files that need
    // attention named under the tally, each a link to its card; a filter;
    // the batch's start and its tally said, each verdict read on its card
    await t.open();
    await t.page.evaluate(HEARD);
    const bytes = p => readFileSync(infiles(p)[0]);
    await givebytes(t.page, [['odd.lib', bytes('odd.lib')], ['even-already-right.lib', bytes('even-already-right.lib')],
      ['notes.txt', bytes('notes.txt')], ['a/b.lib', bytes('odd.lib')]]);
    await settled(t.page, 4, 30000);
    const looks = await t.page.evaluate(() => Array.from(document.querySelectorAll('#results li')).map(li => {
      const v = li.querySelector('.verdict');
      return [li.querySelector('h2').textContent, getComputedStyle(v, '::before').content,
        getComputedStyle(li).backgroundColor, getComputedStyle(li).borderLeftColor, v.textContent, v.checkVisibility()];
    }));
    for (const [field, what] of [[1, 'mark'], [2, 'tint'], [3, 'edge']]) {
      const seen = looks.map(l => l[field]);
      t.expect(new Set(seen).size === 4 && !seen.some(s => ['none', 'rgba(0, 0, 0, 0)'].includes(s)), `each kind its own ${what}: ${seen}`);
    }
    const words = [CORRECTED[0], RIGHT[1], REFUSED,
      'Could not read a/b.lib: the program cannot take a file of that name: it holds a slash (a file\'s own name, not a path)'];
    t.expect(looks.map(l => l[4]).join('|') === words.join('|'), looks.map(l => l[4]));
    t.expect(looks.every(l => l[5]), 'a verdict is not shown on its card');
    const attention = await t.page.evaluate(() => {
      const p = document.getElementById('attention');
      return [p.hidden, p.textContent, Array.from(p.querySelectorAll('a'), a =>
        [a.textContent, document.querySelector(`${a.getAttribute('href')} h2`).textContent])];
    });
    t.expect(!attention[0] && attention[1] === 'Not a library object: notes.txt. Error: a/b.lib.' &&
      JSON.stringify(attention[2]) === '[["notes.txt","notes.txt"],["a/b.lib","a/b.lib"]]', `attention: ${JSON.stringify(attention)}`);
    const shown = () => t.page.$$eval('#results li h2', l => l.filter(e => e.checkVisibility()).map(e => e.textContent));
    await t.page.click('#only');
    t.expect((await shown()).join() === 'odd.lib,notes.txt,a/b.lib', `filter: ${await shown()}`);
    await t.page.click('#only');
    t.expect((await shown()).length === 4, `filter off: ${await shown()}`);
    const heard = (await t.page.evaluate(() => window.heard)).map(h => h[1]);
    t.expect(heard.join('|') === 'Checking 4 files|1 corrected, 1 already right, 1 not a library object, 1 error',
      `said: ${heard}`);
  } },

  { name: 'actions in reach', seconds: 300, run: async t => {
    // after a long batch at a phone's size, with the list scrolled to its
    // end: the tally, the batch's actions and the filter still in view (the
    // filter and Clear unfolded with More, as a phone's bar folds them); a
    // progress bar while it ran; the files that need attention folded after
    // a few, the rest a click away through the filter; Clear apart from
    // Download all, and undone until the next pick
    await t.page.setViewport({ width: 375, height: 800 });
    await t.open();
    await t.page.evaluate(() => {
      window.meter = [];
      const m = document.getElementById('meter');
      new MutationObserver(() => window.meter.push([m.hidden, m.max, m.value])).observe(m, { attributes: true });
    });
    await t.give(collection('reach', 60), { timeout: 120000 });
    const meter = await t.page.evaluate(() => window.meter);
    t.expect(meter.some(([h, m, v]) => !h && m === 60 && v > 0 && v < 60) && meter.at(-1)?.[0],
      `no progress bar for the batch: ${JSON.stringify(meter.slice(-3))}`);
    await t.page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    await t.page.click('#moretools');
    for (const what of ['status', 'zipall', 'filter', 'clear']) {
      const [top, bottom, height, shown] = await t.page.evaluate(INVIEW, what);
      t.expect(shown && top >= 0 && bottom <= height, `${what} out of view at the list's end: ${top}-${bottom} of ${height}`);
    }
    const attention = await t.page.$eval('#attention', p => [p.querySelectorAll('a').length, p.textContent]);
    t.expect(attention[0] === 5 && attention[1].endsWith(', and 25 more.'), `attention: ${attention}`);
    // (More folded again: the filter that "and 25 more" turns on is seen on)
    await t.page.click('#moretools');
    await t.page.evaluate(() => document.querySelector('#attention button.more').click());
    const hidden = await t.page.evaluate(() => [document.getElementById('only').checked,
      document.getElementById('only').checkVisibility(),
      Array.from(document.querySelectorAll('#results li.refused')).filter(li => !li.checkVisibility()).length]);
    t.expect(hidden.join() === 'true,true,0', `the filter does not reach the rest, or is not seen on: ${hidden}`);
    const apart = await t.page.evaluate(() => {
      const z = document.getElementById('zipall'), c = document.getElementById('clear');
      const a = z.getBoundingClientRect(), b = c.getBoundingClientRect();
      return [Math.max(b.left - a.right, b.top - a.bottom, a.left - b.right),
        getComputedStyle(z).backgroundColor, getComputedStyle(c).backgroundColor];
    });
    t.expect(apart[0] >= 24 && apart[1] !== apart[2], `Clear beside Download all, alike: ${apart}`);
    await t.page.click('#clear');
    t.expect(await count(t.page) === 0 && await visible(t.page, '#undo'),
      `${await count(t.page)} cards after Clear, Undo shown: ${await visible(t.page, '#undo')}`);
    await t.page.click('#undo');
    const button = await t.page.$eval('#zipall', e => e.textContent);
    t.expect(await count(t.page) === 60 && button === 'Download all corrected (30 files)' &&
      !await visible(t.page, '#undo') && await visible(t.page, '#attention'), `after Undo: ${await count(t.page)} cards, ${button}`);
    await t.page.click('#moretools');
    await t.page.click('#clear');
    await t.give([odd]);
    t.expect(await count(t.page) === 1 && !await visible(t.page, '#undo'), `Undo after the next pick: ${await count(t.page)} cards`);
  } },

  { name: 'announcements', seconds: 300, run: async t => {
    // a batch of 100: its start, its progress no more than every few
    // seconds, and its tally; nothing else
    await t.open();
    await t.page.evaluate(HEARD);
    await t.give(collection('spoken', 100), { timeout: 120000 });
    const heard = await t.page.evaluate(() => window.heard), words = heard.map(h => h[1]), middle = heard.slice(1, -1);
    t.expect(words[0] === 'Checking 100 files' && words.at(-1) === await status(t.page) &&
      middle.every(([, w]) => /^Working: \d+ of 100$/.test(w)) &&
      heard.slice(0, -1).every((h, i) => i === 0 || h[0] - heard[i - 1][0] >= 4900), `said: ${JSON.stringify(heard)}`);
  } },

  // a file that changed or went after its verdict: no download of it, but
  // the page's words on its card; the zip leaves it out, and names it
  { name: 'changed after its verdict', seconds: 180, run: t => changedafter(t, ['rewritten', 'removed']) },
  { name: 'grown after its verdict', seconds: 180, only: 'chromium', run: t => changedafter(t, ['grown']),
    why: 'Firefox reads a file as it is at the read, and the page compares its head again, which a file grown' +
      ' at its end keeps: the page offers the file as it is now, which the console program would give too' },

  { name: 'paste and launch', run: async t => {
    // files pasted anywhere on the page, and those the system hands an
    // installed page (its launch queue, stood in for here), join the list
    await t.page.evaluateOnNewDocument(LAUNCHQUEUE);
    await t.open();
    const h = readFileSync(odd).toString('hex');
    await t.page.evaluate(PASTE, [['pasted.lib', h]]);
    await t.page.evaluate(b => {
      const file = name => new File([Uint8Array.from(b.match(/../g), x => parseInt(x, 16))], name);
      window.launched({ files: [{ getFile: async () => file('launched.lib') }] });
    }, h);
    await settled(t.page, 2, 30000);
    const shown = (await cards(t.page, 2)).map(c => `${c.name}: ${c.verdict}`).sort();
    t.expect(shown.join('|') === `launched.lib: ${CORRECTED[0]}|pasted.lib: ${CORRECTED[0]}`, shown);
  } },

  { name: 'a launch with a file that cannot be read', run: async t => {
    // each file of a launch its own card: the one the browser cannot read
    // named, in the page's words, and the others checked
    await t.page.evaluateOnNewDocument(LAUNCHQUEUE);
    await t.open();
    await t.page.evaluate(b => {
      const file = name => new File([Uint8Array.from(b.match(/../g), x => parseInt(x, 16))], name);
      const refused = async () => { throw new DOMException('the file is locked', 'NotReadableError'); };
      window.launched({ files: [{ name: 'first.lib', getFile: async () => file('first.lib') },
        { name: 'locked.lib', getFile: refused }, { name: 'last.lib', getFile: async () => file('last.lib') }] });
    }, readFileSync(odd).toString('hex'));
    await settled(t.page, 3, 30000).catch(() => {});
    const shown = (await cards(t.page, 3)).map(c => [c.name, c.verdict]);
    t.expect(JSON.stringify(shown) === JSON.stringify([['first.lib', CORRECTED[0]],
      ['locked.lib', 'locked.lib could not be read (the file is locked): choose it again'], ['last.lib', CORRECTED[0]]]), shown);
  } },

  { name: 'one name, two picks', run: async t => {
    // GAME.lib from two folders, one pick each (the picker gives no folder):
    // each its own name in the list, the same on its card, its download and
    // its member in the zip, where neither takes the other's place
    await t.open();
    const one = make('disk00/GAME.lib', readFileSync(odd)), two = make('disk02/GAME.lib', readFileSync(even));
    // (another date each: two files, not one given twice)
    utimesSync(one, 1e9, 1e9);
    utimesSync(two, 1.5e9, 1.5e9);
    await t.give([one]);
    const shown = await t.give([two]);
    const both = await cards(t.page, 2);
    t.expect(JSON.stringify(both.map(c => [c.name, c.download, c.label])) === JSON.stringify([
      ['GAME (2).lib', 'GAME (2).lib', 'Download GAME (2).lib'], ['GAME.lib', 'GAME.lib', 'Download GAME.lib']]), both);
    t.expect((await t.bytesof(shown[0], 0))?.equals(consoled(two).after), "GAME (2).lib's download is not the second file");
    const { held } = await t.zipall();
    t.expect(Object.keys(held).join() === 'GAME.lib,GAME (2).lib' && held['GAME.lib'].equals(consoled(one).after) &&
      held['GAME (2).lib'].equals(consoled(two).after), `zip: ${Object.keys(held)}`);
  } },

  { name: 'the same files picked twice', run: async t => {
    // a file already in the list is skipped, and the page says so: alone,
    // and beside a new one, in the tally
    await t.open();
    const two = [make('again/A.lib', readFileSync(odd)), make('again/B.lib', readFileSync(even))];
    await t.give(two);
    const want = 'Nothing new: 2 files already in the list, skipped.';
    await (await t.page.$('#files')).uploadFile(...two);
    await t.page.waitForFunction(w => document.getElementById('status').textContent === w, { timeout: 30000 }, want)
      .catch(() => {});
    t.expect(await status(t.page) === want && await count(t.page) === 2, `${await status(t.page)}; ${await count(t.page)} cards`);
    const [card] = await t.give([...two, make('again/C.lib', readFileSync(odd))], { expect: 1 });
    t.expect(card.name === 'C.lib' && await count(t.page) === 3, `${card.name}; ${await count(t.page)} cards`);
    const tallied = '3 corrected; this batch: 1 file; ' +
      '2 files already in the list, skipped';
    t.expect(await status(t.page) === tallied, await status(t.page));
    // the same path, size and date, and other bytes (rewritten, its date
    // kept): another file, checked
    const { atime, mtime } = statSync(two[0]), bytes = readFileSync(two[0]);
    bytes[bytes.length - 1] ^= 1;
    writeFileSync(two[0], bytes);
    utimesSync(two[0], atime, mtime);
    const [other] = await t.give(two, { expect: 1 });
    t.expect(other.name === 'A (2).lib' && await count(t.page) === 4, `${other.name}; ${await count(t.page)} cards`);
  } },

  { name: 'a tally of the whole list', run: async t => {
    // after a second pick the tally counts every file of the list, which
    // Download all and the filter act on, and says how many the pick added;
    // the files that need attention are the list's, the newest first; after
    // Clear, a new list counts afresh
    await t.open();
    const look = () => t.page.evaluate(() => [document.getElementById('status').textContent,
      document.getElementById('zipall').textContent, document.getElementById('attention').textContent,
      document.querySelectorAll('#results li').length]);
    await t.give([odd, even, notes]);
    const first = await look();
    t.expect(first[0] === '2 corrected, 1 not a library object', `first pick: ${first}`);
    await t.give([make('whole/a.lib', readFileSync(odd)), make('whole/b.lib', readFileSync(even)),
      make('whole/c.txt', readFileSync(notes)), right]);
    const [line, button, attention, shown] = await look();
    t.expect(line === '4 corrected, 1 already right, 2 not library objects; this batch: 4 files', line);
    const counts = line.split(';')[0].match(/\d+/g).map(Number), zipped = Number(button.match(/\d+/)?.[0]);
    t.expect(counts[0] === zipped && button === `Download all corrected (${zipped} files)`, `${line} beside ${button}`);
    t.expect(counts.reduce((a, n) => a + n, 0) === shown, `${line}: ${shown} cards`);
    t.expect(attention === 'Not library objects: c.txt, notes.txt.', attention);
    await t.page.click('#clear');
    await t.give([odd]);
    t.expect(await status(t.page) === '1 corrected',
      `after Clear: ${await status(t.page)}`);
  } },

  { name: 'a name past 255 bytes', run: async t => {
    // 90 CJK characters, 274 bytes in UTF-8, as Windows and macOS allow:
    // checked, and shown whole, on its card and as its download's name
    await t.open();
    const name = '日'.repeat(90) + '.lib';
    await t.page.evaluate(PASTE, [[name, readFileSync(odd).toString('hex')]]);
    await settled(t.page, 1, 30000).catch(() => {});
    const [card] = await cards(t.page, 1);
    t.expect(card?.name === name && card.verdict === CORRECTED[0] && card.download === name, card);
  } },

  { name: 'a file dated 1970 in the zip', run: async t => {
    // zip holds no date before 1980: such a file is zipped dated the first
    // day it can hold, beside one of today, and the zip is made
    await t.open();
    const old = make('dates/old.lib', readFileSync(odd)), now = make('dates/now.lib', readFileSync(even));
    utimesSync(old, 0, 0);
    await t.give([old, now]);
    const { held, zip } = await t.zipall();
    t.expect(Object.keys(held).join() === 'old.lib,now.lib' && held['old.lib'].equals(consoled(old).after),
      `zip: ${Object.keys(held)}; ${await status(t.page)}`);
    const dates = zip ? zipdates(zip) : [];
    const year = new Date().getFullYear();
    t.expect(JSON.stringify(dates.map(([n, d]) => [n, n === 'old.lib' ? d : d[0] >= year - 1])) ===
      JSON.stringify([['old.lib', [1980, 1, 1]], ['now.lib', true]]), dates);
  } },

  { name: 'the new-version line', run: async t => {
    // a page in the worker's charge, told of a new worker as it would be:
    // the line says what Reload does to the list, offers the zip first while
    // corrected files are not downloaded, is in view and moves nothing
    await t.open();
    await t.page.waitForFunction(() => navigator.serviceWorker.controller, { timeout: 20000 }).catch(() => {});
    await t.page.reload();
    await ready(t.page);
    const announce = () => t.page.evaluate(() => {
      document.getElementById('update')?.remove();
      navigator.serviceWorker.dispatchEvent(new MessageEvent('message', { data: { fresh: 'vexsum-new' } }));
    });
    const where = () => t.page.evaluate(() => ['h1', '#zone', '#bar', '#results', 'footer'].map(s => {
      const r = document.querySelector(s).getBoundingClientRect();
      return [s, r.top, r.height].join(' ');
    }));
    // (where they are once the layout has settled: a scroll bar, a font)
    const steady = async () => {
      let last = JSON.stringify(await where());
      for (let i = 0; i < 20; i++) {
        await wait(100);
        const now = JSON.stringify(await where());
        if (now === last) break;
        last = now;
      }
      return JSON.parse(last);
    };
    const inview = () => t.page.$eval('#update', e => {
      const r = e.getBoundingClientRect();
      return r.top >= 0 && r.bottom <= innerHeight && r.height > 0;
    }).catch(() => false);
    const line = () => t.page.$eval('#update', e => [e.textContent, Array.from(e.querySelectorAll('button'), b => b.textContent)])
      .catch(() => null);
    const offered = [['A new version of vexsum is ready. Reload', ['Reload']],
      ['A new version of vexsum is ready. Reloading empties the list: 2 corrected files are not downloaded yet. ' +
        'Download all corrected firstReload now', ['Download all corrected first', 'Reload now']]];
    for (const [i, want] of offered.entries()) {
      if (i) await t.give([make('line/a.lib', readFileSync(odd)), make('line/b.lib', readFileSync(even))]);
      const before = await steady();
      await announce();
      t.expect(JSON.stringify(await line()) === JSON.stringify(want), await line());
      t.expect(JSON.stringify(await where()) === JSON.stringify(before), `${before} → ${await where()}`);
      t.expect(await inview(), 'the line is not in view');
    }
    // a file corrected since: Reload now offers it first, and does not reload
    await t.page.evaluate(() => { window.stayed = true; });
    await t.give([make('line/c.lib', readFileSync(odd))]);
    await t.page.evaluate(() => Array.from(document.querySelectorAll('#update button')).at(-1).click());
    await wait(500);
    t.expect(await t.page.evaluate(() => window.stayed === true), 'the page reloaded');
    t.expect(/3 corrected files are not downloaded yet/.test((await line() || [''])[0]), await line());
    t.expect(t.errors.length === 0, `the console: ${t.errors}`);
  } },

  { name: 'manifest as the browser reads it', only: 'chromium', why: CDP, run: async t => {
    await t.open();
    const manifest = await (await t.page.createCDPSession()).send('Page.getAppManifest', {});
    t.expect(manifest.url?.endsWith('/vexsum.webmanifest') && !manifest.errors?.length, manifest.errors);
  } },

  { name: 'manifest', run: t => {
    // an id, .lib files handed to the page by the system, one window for
    // them, a splash that is no white flash
    const manifest = JSON.parse(readFileSync(join(build, 'vexsum.webmanifest'), 'utf8'));
    t.expect(manifest.id === 'vexsum.html', `id ${manifest.id}`);
    const handles = (manifest.file_handlers || []).flatMap(h => Object.values(h.accept).flat());
    t.expect(handles.includes('.lib') && manifest.file_handlers.every(h => h.action === 'vexsum.html'),
      manifest.file_handlers);
    t.expect(manifest.launch_handler?.client_mode === 'focus-existing', manifest.launch_handler);
    t.expect(manifest.background_color !== '#ffffff', `background ${manifest.background_color}`);
  } },

  { name: 'zip to a chosen file', at: ['disk'], seconds: 180, run: async t => {
    // from disk, where the browser lets the page write a file that the
    // person chooses (stood in for here), the zip streams to it; cancelled,
    // or failed, the page says so
    await t.open();
    const two = [odd, even];
    await t.give(two);
    await t.page.evaluate(SAVED, null, false);
    await t.page.evaluate(BLOBS);
    await t.page.click('#zipall');
    await t.page.waitForFunction(() => !document.getElementById('zipall').disabled && window.saved.length, { timeout: 30000 });
    const [saved, asked, blobs] = await t.page.evaluate(() => [window.saved, window.asked, window.made]);
    let held = {};
    try {
      held = readzip(unzip, Buffer.from(saved));
    } catch {
      t.expect(false, `no zip saved (${saved.length} bytes)`);
    }
    t.expect(Object.keys(held).join() === 'odd.lib,even.lib', Object.keys(held));
    t.expect(two.every(p => held[basename(p)]?.equals(consoled(p).after)), 'the saved zip differs');
    t.expect(asked === 'vexsum-corrected.zip' && blobs.length === 0, `asked ${asked}, blobs ${blobs}`);
    await t.page.evaluate(SAVED, 'AbortError', false);
    await t.page.click('#zipall');
    await t.page.waitForFunction(() => document.getElementById('status').textContent.includes('not saved'), { timeout: 10000 });
    t.expect(await status(t.page) === 'vexsum-corrected.zip was not saved: no file was chosen.', await status(t.page));
    await t.page.evaluate(SAVED, null, true);
    await t.page.click('#zipall');
    await t.page.waitForFunction(() => document.getElementById('status').textContent.includes('Could not'), { timeout: 10000 });
    t.expect(await status(t.page) === 'Could not make vexsum-corrected.zip: the disk is full', await status(t.page));
  } },

  { name: 'folder chosen and zipped', only: 'chromium', why: NOFOLDER, seconds: 300, run: async t => {
    // a folder chosen whole, and one zip of every corrected file in it, each
    // under its path with the console program's bytes
    await t.open();
    await t.give([dirname(many[0])], { input: 'folder', expect: 100 });
    const button = await t.page.$eval('#zipall', e => [e.checkVisibility(), e.textContent]);
    t.expect(button[0] && button[1] === 'Download all corrected (100 files)', button[1]);
    const begun = performance.now();
    const { held, made: blobs } = await t.zipall();
    t.note(`the zip of 100 corrected files took ${(performance.now() - begun).toFixed(0)} ms`);
    const names = many.map(p => `many/${basename(p)}`);
    t.expect(Object.keys(held).join() === names.join(), Object.keys(held).slice(0, 3));
    for (const [i, name] of names.entries())
      if (held[name]) t.expect(held[name].equals(consoled(many[i]).after), `${name} differs from the console program's bytes`);
    t.expect(blobs.length === 0, `the served page made the zip in a blob: ${blobs}`);
  } },

  { name: 'scripts off', only: 'chromium', why: `${CDP}; its pref needs a browser of its own`, run: async t => {
    // the page says that it needs them, and nothing waits
    await t.page.setJavaScriptEnabled(false);
    await t.page.goto(t.where);
    const text = await t.page.$eval('body', e => e.innerText);
    t.expect(text.includes('JavaScript') && !text.includes('Loading'), text);
  } },

  { name: 'phone button', run: async t => {
    // its words in the middle of it
    await t.page.setViewport({ width: 375, height: 740, hasTouch: true, isMobile: true });
    await t.open();
    const off = await t.page.evaluate(() => {
      const pick = document.querySelector('.pick'), words = document.createRange();
      words.selectNodeContents(pick);
      const a = pick.getBoundingClientRect(), b = words.getBoundingClientRect();
      return [a.height, (b.top - a.top) - (a.bottom - b.bottom)];
    });
    t.expect(Math.abs(off[1]) <= 2, `words ${off[1].toFixed(0)} px off the middle of a ${off[0].toFixed(0)} px button`);
  } },

  // axe-core on the page after a batch, at a desk's and a phone's width
  { name: 'axe, light', run: t => axed(t, 'light') },
  { name: 'axe, dark', only: 'chromium', why: `a dark colour scheme asked for by the page: ${CDP}`, run: t => axed(t, 'dark') },

  { name: 'phone width and control size', run: async t => {
    // readable at a phone's width: nothing wider than the screen; controls
    // large enough to hit
    await t.open();
    await t.give([odd, infiles('even-already-right.lib')[0], notes]);
    await t.page.setViewport({ width: 375, height: 740 });
    t.expect(!await t.page.evaluate(() => document.documentElement.scrollWidth > window.innerWidth),
      "the page is wider than a phone's screen");
    await t.page.setViewport({ width: 1280, height: 800 });
    const heights = await t.page.evaluate(() => ['.pick', 'a.download'].map(s =>
      document.querySelector(s).getBoundingClientRect().height));
    t.expect(Math.min(...heights) >= 24, `controls ${heights} px tall`);
  } },

  { name: 'installable', only: 'chromium', why: CDP, run: async t => {
    await t.open();
    const { installabilityErrors } = await (await t.page.createCDPSession()).send('Page.getInstallabilityErrors', {});
    t.expect(installabilityErrors.length === 0, installabilityErrors);
  } },

  { name: 'offline', run: async t => {
    // once visited, working with its server gone: the page, at its own
    // name and at the folder's root, and the manual
    const { own, page, caches: held } = await visitedonce(t);
    const wrong = pagecache(held, own);
    t.expect(!wrong, wrong);
    t.expect(own.includes('index.html'), `the worker does not keep index.html: ${own}`);
    t.page.setDefaultNavigationTimeout(20000);
    t.note(`offline, the page was ready ${(await t.open(page)).toFixed(0)} ms after it was asked for`);
    const [card] = await t.give([odd]);
    t.expect(card.verdict === SAYS['odd.lib'][0], card.verdict);
    await t.open(page.replace('vexsum.html', ''));
    t.expect(await t.page.title() === 'vexsum: fill in the CRC of calculator library objects', `the root offline: ${await t.page.title()}`);
    await t.page.goto(page.replace('vexsum.html', 'manual.html'));
    const text = await t.page.$eval('body', e => e.innerText);
    t.expect(text.includes('EXIT STATUS'), `the manual offline: ${text.slice(0, 100)}`);
  } },

  { name: 'lie-fi', run: async t => {
    // visited once, the page opens from its cache while its server takes
    // the connection and answers nothing (how soon: bench/page.mjs)
    const { page, port } = await visitedonce(t);
    const held = [];
    const liar = listen(socket => held.push(socket));
    await new Promise(done => liar.listen(port, '127.0.0.1', done));
    try {
      t.page.setDefaultNavigationTimeout(10000);
      const took = await t.open(page);
      t.note(`lie-fi, the page was ready ${took.toFixed(0)} ms after it was asked for`);
    } finally {
      held.forEach(s => s.destroy());
      liar.close();
    }
  } },

  { name: 'update', seconds: 180, run: async t => {
    // a new version on the server: offered within two reloads, and once
    // reloaded, shown and the old cache gone; from a server that lets the
    // browser keep its files for an hour, as many do
    const { copy, page, port, caches: before } = await visitedonce(t, 3600);
    // the new version: another footer, and so another hash in the worker
    const html = join(copy, 'vexsum.html'), worker = join(copy, 'sw.js');
    writeFileSync(html, readFileSync(html, 'utf8').replace('</footer>', '<p>the new version</p></footer>'));
    writeFileSync(worker, readFileSync(worker, 'utf8').replace(/(const kept = 'vexsum-[^-]*-)[0-9a-f]+/, '$10123456789abcdef'));
    const apart = await serve(copy, { port, maxage: 3600 });
    try {
      const newer = () => document.querySelector('footer').textContent.includes('the new version') ? 'shown'
        : document.getElementById('update') ? 'offered' : null;
      let seen = null;
      for (const reload of [1, 2]) {
        const begun = performance.now();
        await t.open(page);
        // (the new worker fetches every file before it takes over: slow on a busy machine)
        seen = await t.page.waitForFunction(newer, { timeout: 30000 }).then(h => h.jsonValue(), () => null);
        if (!seen) continue;
        t.note(`update, the new version was ${seen} on reload ${reload}, ${(performance.now() - begun).toFixed(0)} ms after it was asked for`);
        break;
      }
      // (the worker tells the page as soon as it is in charge: an offer, first)
      t.expect(seen === 'offered', `the new version was ${seen || 'neither shown nor offered'} after two reloads`);
      if (seen === 'offered') {
        const words = await t.page.$eval('#update', e => e.textContent);
        t.expect(words === 'A new version of vexsum is ready. Reload', words);
        await t.page.click('#update button');
        await t.page.waitForFunction(() => document.querySelector('footer')?.textContent.includes('the new version'),
          { timeout: 10000 });
        await ready(t.page);
      }
      const after = await t.page.evaluate(CONTROLLED);
      t.expect(after.length === 1 && after[0][0] !== before[0][0] && after[0][0].endsWith('-0123456789abcdef'),
        `caches ${before.map(c => c[0])} before, ${Array.isArray(after) ? after.map(c => c[0]) : after} after`);
    } finally {
      await apart.close();
    }
  } },

  { name: 'says who it is', run: async t => {
    // the version in the footer beside the manual, the promise in its own
    // line, a description; its scripts wait for the page
    await t.open();
    const version = consoled(odd).lines[0].match(/vexsum (v\S+)/)[1];
    const footer = await t.page.$eval('footer', e => e.innerText);
    t.expect(footer.includes(`vexsum ${version}`), `${footer}, want ${version}`);
    const promise = await t.page.$$eval('p', l => l.map(p => p.textContent));
    t.expect(promise.includes('Nothing is uploaded and nothing is kept: the program runs in this page.'), promise.slice(0, 3));
    const scripts = await t.page.evaluate(() => Array.from(document.scripts, s => [s.parentNode.tagName, s.defer, s.getAttribute('src')]));
    t.expect(scripts.every(s => s[0] === 'HEAD' && s[1]), `scripts not deferred: ${JSON.stringify(scripts)}`);
    const description = await t.page.$eval('meta[name=description]', m => m.content).catch(() => '');
    t.expect(description.length > 50, `description: ${description}`);
  } },

  { name: 'manual', run: async t => {
    // reached from the footer; English, under the page's policy, with the
    // page's icon, headings that look like headings rather than large
    // links, and its way back to the page
    await t.open();
    await t.page.click('footer a[href="manual.html"]');
    await t.page.waitForFunction(() => location.pathname.endsWith('/manual.html') && document.readyState === 'complete',
      { timeout: 30000 });
    const text = await t.page.$eval('body', e => e.innerText);
    t.expect(text.includes('vexsum') && text.includes('EXIT STATUS'), text.slice(0, 200));
    t.expect((await t.violations()).length === 0, `the manual's policy: ${await t.violations()}`);
    const manual = await t.page.evaluate(() => {
      const h = document.querySelector('h1.Sh'), a = h.querySelector('a'), main = getComputedStyle(document.body);
      return { lang: document.documentElement.lang, icon: document.querySelector('link[rel=icon]')?.getAttribute('href'),
        size: parseFloat(getComputedStyle(h).fontSize), body: parseFloat(main.fontSize),
        line: getComputedStyle(a).textDecorationLine, colour: getComputedStyle(a).color, text: main.color };
    });
    t.expect(manual.lang === 'en', `lang ${manual.lang}`);
    t.expect(manual.icon === 'icon.svg', `icon ${manual.icon}`);
    t.expect(manual.line === 'none' && manual.colour === manual.text && manual.size <= 1.3 * manual.body,
      `heading ${JSON.stringify(manual)}`);
    await t.page.click('nav.back a');
    await t.page.waitForFunction(() => location.pathname.endsWith('/vexsum.html'), { timeout: 30000 });
    await ready(t.page);
    t.expect(t.page.url() === t.where, `back at ${t.page.url()}, want ${t.where}`);
  } },

  { name: 'no favicon.ico', run: async t => {
    // the page and the manual name their icon: the browser asks for no
    // other (a server of its own: a file that is no page has the browser ask)
    const own = await serve(build);
    try {
      await t.open(`${own.url}vexsum.html`);
      await t.page.goto(`${own.url}manual.html`);
      await t.open(own.url);
      t.expect(own.asked.length > 3 && !own.asked.includes('/favicon.ico'), `the browser asked for ${own.asked}`);
    } finally {
      await own.close();
    }
  } },

  // the page in each language: chosen from the browser's, or on the menu
  // and kept; every word the page shows in a made-up language built from
  // the English table, in both browsers; each real language at a phone's
  // width, nothing wider than the screen, and axe content
  { name: 'language from the browser, from disk too', at: ['served', 'disk'], run: async t => {
    await t.page.evaluateOnNewDocument(LANGUAGES, ['pl-PL', 'pl', 'en']);
    await inlanguage(t, 'pl');
    t.expect(await t.page.title() === WORDS.pl.title, `title ${await t.page.title()}`);
    if (t.at === 'served') {
      const manifest = await t.page.$eval('link[rel=manifest]', e => e.href);
      const own = JSON.parse(readFileSync(join(build, basename(manifest)), 'utf8'));
      t.expect(own.name === WORDS.pl.title && own.description === WORDS.pl.description && own.lang === 'pl',
        `${manifest}: ${own.name}`);
    }
    const [, pick] = await givein(t, [odd, right2, notes, ...refusedsix()]);
    t.expect(pick === 'Wybierz pliki', `the picker says ${pick}`);
    const line = await status(t.page);
    t.expect(line === '1 poprawiony, 1 już poprawny i 7 nierozpoznanych', line);
    const more = await t.page.$eval('#attention', e => e.textContent);
    t.expect(/^Nierozpoznane: ([\w.]+, ){3}[\w.]+ i [\w.]+ oraz 2 inne\.$/.test(more), more);
  } },
  { name: 'language from the menu, kept', run: async t => {
    await t.page.evaluateOnNewDocument(LANGUAGES, ['en-GB', 'en']);
    await t.open();
    await givein(t, [odd, notes]);
    await t.page.select('#language', 'fr');
    await t.page.waitForFunction(() => document.documentElement.lang === 'fr', { timeout: 10000 });
    // (the tally shown in French, and a screen reader told of the change, not the tally again)
    const shown = await t.page.evaluate(() => [document.getElementById('status').textContent,
      document.querySelector('#results li.refused .verdict').textContent, document.querySelector('.pick').textContent,
      document.getElementById('said').textContent]);
    t.expect(shown.join('|') === `1 corrigé et 1 non reconnu|${WORDS.fr.notlibrary}|Choisir des fichiers|${WORDS.fr.languagenow}`,
      shown.join('|'));
    try {
      await inlanguage(t, 'fr');
      t.expect(await t.page.$eval('#language', e => e.value) === 'fr', 'the menu forgot French');
    } finally {
      // (the next rows' pages choose from the browser's languages again)
      await t.page.evaluate(() => localStorage.clear());
    }
  } },
  { name: 'the region chooses the table', run: async t => {
    // (the browser's languages from the tab's name, kept across loads)
    await t.page.evaluateOnNewDocument(() => {
      const tags = JSON.parse(window.name || '["en"]');
      Object.defineProperty(navigator, 'languages', { get: () => tags });
      Object.defineProperty(navigator, 'language', { get: () => tags[0] });
    });
    const found = [];
    for (const [tags, want] of [[['pt-BR'], 'pt-BR'], [['pt-br'], 'pt-BR'], [['pt-PT'], 'pt-PT'], [['pt'], 'pt-PT'],
      [['pt-AO'], 'pt-PT'], [['de-AT', 'en'], 'de'], [['fr-CA'], 'fr'], [['sv', 'nl-BE'], 'nl'], [['ja'], 'en']]) {
      await t.page.evaluate(tagged => { window.name = JSON.stringify(tagged); }, tags);
      await inlanguage(t, want).catch(() => {});
      const got = await t.page.evaluate(() => [document.documentElement.lang, document.querySelector('.pick').textContent]);
      if (got.join() !== [want, WORDS[want].pick].join()) found.push(`${tags}: ${got}`);
    }
    t.expect(!found.length, found.join('; '));
  } },
  { name: 'a change of language, the cards in view first', run: async t => {
    // a hundred and fifty cards, every third hidden by the filter, the view
    // halfway down: the cards in view as the French words come speak
    // French before any other card does, and then every card does
    await t.page.setViewport({ width: 1280, height: 800 });
    await t.open();
    const mixed = many.flatMap((path, i) => (i < rights.length ? [path, rights[i]] : [path]));
    await givein(t, mixed);
    await t.page.click('#only');
    await t.page.evaluate(() => {
      const items = Array.from(document.querySelectorAll('#results > li'));
      items.slice(items.length / 2).find(card => card.getBoundingClientRect().height).scrollIntoView({ block: 'center' });
      window.order = [];
      new MutationObserver(changes => {
        for (const change of changes) {
          const e = change.target.nodeType === Node.ELEMENT_NODE ? change.target : change.target.parentElement;
          const at = items.indexOf(e.closest('li'));
          if (e.closest('.verdict') && !window.order.includes(at)) window.order.push(at);
        }
      }).observe(document.getElementById('results'), { childList: true, characterData: true, subtree: true });
      // (the cards in view when the French table's script has come, before the page hears of it)
      document.addEventListener('load', () => {
        window.seen = items.flatMap((card, i) => {
          const r = card.getBoundingClientRect();
          return r.height && r.bottom > 0 && r.top < innerHeight ? [i] : [];
        });
      }, { capture: true, once: true });
    });
    await t.page.select('#language', 'fr');
    try {
      const [order, seen] = await (await t.page.waitForFunction(n => window.order.length === n && [window.order, window.seen],
        { timeout: 30000 }, mixed.length)).jsonValue();
      const first = order.slice(0, seen.length).sort((a, b) => a - b);
      t.expect(seen.length > 1 && first.join() === seen.join(), `in view ${seen}, rewritten first ${first}`);
    } finally {
      await t.page.evaluate(() => localStorage.clear());
    }
  } },
  { name: 'every word in the pseudo-language', run: t => pseudo(t) },
  { name: "every language at a phone's width", seconds: 300, run: async t => {
    await t.page.setViewport({ width: 375, height: 740, hasTouch: true, isMobile: true });
    const found = [];
    try {
      for (const lang of Object.keys(WORDS)) {
        await keptlanguage(t, lang);
        await givein(t, [odd, even, right2, notes, ...refusedsix()]);
        const wide = await t.page.evaluate(() => [document.documentElement.scrollWidth, innerWidth,
          Array.from(document.querySelectorAll('body *')).filter(e => e.getBoundingClientRect().right > innerWidth + 1)
            .map(e => e.tagName + (e.id ? '#' + e.id : '')).slice(0, 5)]);
        if (wide[0] > wide[1] || wide[2].length) found.push(`${lang}: ${wide[0]} px wide at ${wide[1]}: ${wide[2]}`);
        await t.page.evaluate(readFileSync(axe, 'utf8'));
        const serious = await t.page.evaluate(() => window.axe.run(document).then(r => r.violations
          .filter(v => ['serious', 'critical'].includes(v.impact)).map(v => `${v.id}: ${v.nodes.map(n => n.target).join(', ')}`)));
        if (serious.length) found.push(`${lang}: ${serious.join('; ')}`);
        if (process.env.LANGSHOTS) await t.page.screenshot({ path: join(process.env.LANGSHOTS, `${lang}-${which}.png`), fullPage: false });
      }
    } finally {
      await t.page.evaluate(() => localStorage.clear());
    }
    t.expect(!found.length, found.join(' | '));
  } },
  { name: 'the bar in every language, on a phone', seconds: 600, run: t => phonebar(t) },
  { name: 'the bar in every language, at a desk', seconds: 300, run: async t => {
    await t.page.setViewport({ width: 1280, height: 800 });
    const heights = [], over = [];
    try {
      for (const lang of Object.keys(WORDS)) {
        const [tallest, words] = await barstates(t, lang);
        heights.push(`${lang} ${tallest.toFixed(0)}`);
        if (tallest > 0.15 * 800) over.push(`${lang}: ${tallest.toFixed(0)} px (${words})`);
      }
    } finally {
      await t.page.evaluate(() => localStorage.clear());
    }
    t.note(`the bar at 1280×800, the tallest through a batch, a second pick with a file skipped, nothing new, Clear and Undo: ${heights.join(', ')}`);
    t.expect(!over.length, `taller than 15% of the screen: ${over.join(', ')}`);
  } },
  { name: 'the folder control where a folder can be picked', seconds: 180, run: async t => {
    // shown where there is no pointer at all (a keyboard alone, as a headless
    // browser has it) and beside a touch screen with a mouse; absent where a
    // touch screen is all, whose picker seldom offers a folder
    const folder = page => page.$eval('#folder', e => e.parentElement.checkVisibility());
    const coarse = page => page.evaluate(() => matchMedia('(any-pointer: coarse)').matches);
    await t.open();
    t.expect(await folder(t.page), 'no folder control with a keyboard alone');
    if (t.which === 'chromium') {
      // (a touch screen emulated over CDP: a coarse pointer alone)
      await t.page.setViewport({ width: 375, height: 667, hasTouch: true, isMobile: true });
      await t.open();
      t.expect(await coarse(t.page) && !await folder(t.page), 'a folder control on an emulated touch screen');
    }
    // (and in a browser of its own that says it has those pointers)
    for (const [pointer, shown] of [['touch', false], ['touch and mouse', true]]) {
      const own = await launch(puppeteer, which, downloads, title, pointer);
      try {
        const page = await own.newPage();
        await opened(page, t.where);
        t.expect(await coarse(page), `${pointer}: the browser reports no touch screen`);
        t.expect(await folder(page) === shown, `${pointer}: the folder control is ${shown ? 'absent' : 'shown'}`);
      } finally {
        await shut(own);
      }
    }
  } },
  { name: 'touch targets', run: async t => {
    // under a finger, every control the page shows at least 44 px each way
    await t.page.setViewport({ width: 375, height: 740, hasTouch: true, isMobile: true });
    await t.open();
    if (!await t.page.evaluate(() => matchMedia('(pointer: coarse)').matches)) {
      t.skip('this browser, driven so, reports no coarse pointer');
      return;
    }
    await t.give([odd, even, notes, ...refusedsix()]);
    await t.page.evaluate(() => { document.querySelector('#results details').open = true; });
    await t.page.tap('#moretools'); // (the filter and Clear, which a phone's bar folds)
    const small = await t.page.evaluate(() => Array.from(document.querySelectorAll(
      'a, button, summary, select, label:has(input[type=checkbox]), label[for]'))
      // (the keyboard's way past the list is seen only with the focus)
      .filter(e => e.checkVisibility() && !e.matches('.skip:not(:focus)'))
      .map(e => [e.textContent.trim().slice(0, 30), e.getBoundingClientRect()])
      .filter(([, r]) => r.height < 44 || r.width < 44).map(([words, r]) => `${words} ${r.width.toFixed(0)}×${r.height.toFixed(0)}`));
    t.expect(!small.length, small.join('; '));
  } },
  { name: 'the focus never under the pinned bar', seconds: 240, run: async t => {
    // back up from the footer through a hundred cards with Shift+Tab, at a
    // phone's size and a desk's: no control the focus lands on lies wholly
    // or partly under the pinned bar (nor under More, opened)
    const found = [];
    for (const [width, height] of [[375, 667], [1280, 800]]) {
      await t.page.setViewport({ width, height });
      await t.open();
      await t.give(many);
      await t.page.focus('footer a');
      let stops = 0;
      for (;;) {
        await t.page.keyboard.down('Shift');
        await t.page.keyboard.press('Tab');
        await t.page.keyboard.up('Shift');
        const [inlist, hidden, what] = await t.page.evaluate(() => {
          const e = document.activeElement, bar = document.getElementById('bar').getBoundingClientRect();
          const r = e.getBoundingClientRect();
          return [e.closest('#results') !== null, !e.closest('#bar') && r.top < bar.bottom - 1, `${e.tagName} ${e.textContent.slice(0, 30)}`];
        });
        if (!inlist && stops > 0) break;
        stops++;
        if (hidden) found.push(`${width}×${height}: ${what}`);
        if (stops > 400) break;
      }
      t.note(`${width}×${height}: ${stops} Tab stops in the list, ${found.length} under the bar`);
    }
    t.expect(!found.length, `under the bar: ${found.slice(0, 5).join('; ')} (${found.length})`);
  } },
  { name: 'a way past the list', run: async t => {
    // after the actions, one Tab stop leads past a hundred cards to the footer
    await t.open();
    await t.give(many);
    const stops = await t.page.evaluate(() => {
      const skip = document.getElementById('skip');
      return skip.checkVisibility() ? Array.from(document.querySelectorAll('a, button, summary, input, select'))
        .filter(e => e.checkVisibility() && e.tabIndex >= 0).indexOf(skip) : -1;
    });
    t.expect(stops >= 0 && stops < 10, `the way past the list is Tab stop ${stops}`);
    await t.page.focus('#skip');
    await t.page.keyboard.press('Enter');
    await t.page.keyboard.press('Tab');
    const at = await t.page.evaluate(() => [document.activeElement.closest('footer') !== null, document.activeElement.outerHTML.slice(0, 60)]);
    t.expect(at[0], `after the way past the list, Tab goes to ${at[1]}`);
  } },
  { name: 'a cue while a folder is read', only: 'chromium', why: NOFOLDER, run: async t => {
    // said as soon as the folder control is used, until the files come or
    // the pick is cancelled
    await t.open();
    for (const end of ['cancel', 'accept']) {
      const [chooser] = await Promise.all([t.page.waitForFileChooser(), t.page.click('.folder')]);
      const said = await status(t.page);
      t.expect(said === 'Reading the folder…', `${end}: while the folder is read: ${said}`);
      if (end === 'cancel') {
        await chooser.cancel();
        await t.page.waitForFunction(() => document.getElementById('status').textContent === 'Ready.', { timeout: 5000 })
          .catch(() => t.expect(false, 'the cue stays after the pick was cancelled'));
      } else {
        await chooser.accept([dirname(many[0])]);
        await settled(t.page, many.length);
      }
    }
  } },
  ...(screenshot ? [{ name: 'screenshot', only: 'chromium', why: "one picture, Chromium's, for the README", run: async t => {
    await t.page.setViewport({ width: 900, height: 900 });
    await t.open();
    await t.give([odd, notes]);
    await t.page.evaluate(() => { document.querySelector('#results li details').open = true; });
    await t.page.screenshot({ path: screenshot });
  } }] : []),
];

// keptlanguage(T, LANG): the page opened afresh in LANG, as if chosen on its
// menu before (the browser's languages stay as they are)
async function keptlanguage(t, lang) {
  await t.page.goto(t.where);
  await t.page.evaluate(l => localStorage.setItem('vexsum-language', l), lang);
  await inlanguage(t, lang);
}

// barstates(T, LANG): the tallest the pinned bar grows, in LANG, through a
// batch, a second pick with a file already in the list, a pick with
// nothing new, Clear and Undo (More folded): [px, its words then]
async function barstates(t, lang) {
  await keptlanguage(t, lang);
  await t.page.evaluate(() => {
    const bar = document.getElementById('bar'), more = document.getElementById('moretools');
    window.tallest = [0, ''];
    new ResizeObserver(() => {
      const tall = bar.getBoundingClientRect().height;
      if (more.getAttribute('aria-expanded') !== 'true' && tall > window.tallest[0])
        window.tallest = [tall, Array.from(bar.querySelectorAll('#status, button'), e => e.checkVisibility() ? e.textContent : '')
          .filter(Boolean).join(' | ')];
    }).observe(bar);
  });
  await givein(t, [odd, notes, ...refusedsix()]);
  await givein(t, [even, right2, odd], 2);
  await (await t.page.$('#files')).uploadFile(even);
  await t.page.waitForFunction(w => document.getElementById('status').textContent.startsWith(w), { timeout: 10000 },
    WORDS[lang].nothingnew.split('{')[0]);
  await t.page.click('#clear').catch(() => t.page.evaluate(() => document.getElementById('clear').click()));
  await t.page.evaluate(() => document.getElementById('undo').click());
  return t.page.evaluate(() => new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => done(window.tallest)))));
}

// phonebar(T): in each language, at the sizes of two common phones and
// one held sideways: the pinned bar leaves the screen to the list (120 px
// at most, More folded, in every state of barstates), Download all and
// More the first Tab stops after the pickers; the filter and Clear one tap
// away, in view, the next Tab stops; More folds again on Escape, its
// button focused, and on a tap elsewhere
async function phonebar(t) {
  // (Firefox's touch screen is a browser of its own: WebDriver BiDi emulates none)
  if (t.which === 'firefox') t = { ...t, page: await (await touchbrowser()).newPage() };
  const heights = [], found = [];
  try {
    for (const lang of Object.keys(WORDS)) {
      const these = [];
      for (const [width, height] of [[360, 640], [375, 667], [640, 360]]) {
        await t.page.setViewport({ width, height, hasTouch: true, isMobile: true });
        const size = `${width}×${height}`;
        const [tallest, words] = await barstates(t, lang);
        these.push(`${size} ${tallest.toFixed(0)}`);
        if (tallest > 120) found.push(`${lang} ${size}: the bar is ${tallest.toFixed(0)} px tall (${words})`);
        for (const problem of await morein(t)) found.push(`${lang} ${size}: ${problem}`);
      }
      heights.push(`${lang}: ${these.join(', ')}`);
    }
  } finally {
    await t.page.evaluate(() => localStorage.clear());
    if (t.which === 'firefox') await t.page.close();
  }
  const coarse = await t.page.evaluate(() => matchMedia('(pointer: coarse)').matches).catch(() => null);
  t.note(`the bar on a phone, the tallest in px, ${coarse === false ? 'with no coarse pointer' : 'under a finger'}: ${heights.join('; ')}`);
  t.expect(!found.length, found.join(' | '));
}
let touched = null;
const touchbrowser = () => touched ||= launch(puppeteer, which, downloads, title, 'touch');

// morein(T): what is wrong with More on a phone, after barstates
async function morein(t) {
  const problems = [];
  // (after the pickers: the files', and the folder's where it is shown)
  const stops = () => t.page.evaluate(() => Array.from(document.querySelectorAll('a, button, summary, input, select'))
    .filter(e => e.checkVisibility() && e.tabIndex >= 0 && !e.disabled && !['files', 'folder'].includes(e.id))
    .map(e => e.id || e.tagName).slice(0, 4));
  const frames = () => t.page.evaluate(() => new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done))));
  const open = () => t.page.$eval('#moretools', e => e.getAttribute('aria-expanded'));
  const first = await stops();
  if (first.slice(0, 2).join() !== 'zipall,moretools') problems.push(`Tab stops ${first}`);
  await t.page.tap('#moretools');
  await frames();
  for (const what of ['filter', 'clear']) {
    const [top, bottom, tall, shown] = await t.page.evaluate(INVIEW, what);
    // (scrolled into view, its edge may fall within a pixel of the screen's)
    if (!(shown && top >= 0 && bottom <= tall + 1)) problems.push(`${what} not in view after a tap on More: ${top}-${bottom}`);
  }
  const then = await stops();
  if (then.join() !== 'zipall,moretools,only,clear') problems.push(`Tab stops after More ${then}`);
  await t.page.focus('#only');
  await t.page.keyboard.press('Escape');
  const after = await t.page.evaluate(() => [document.getElementById('moretools').getAttribute('aria-expanded'),
    document.activeElement.id]);
  if (after.join() !== 'false,moretools') problems.push(`after Escape: More ${after[0]}, the focus on ${after[1]}`);
  await t.page.tap('#moretools');
  await frames();
  await t.page.tap('h1');
  if (await open() !== 'false') problems.push('More stays open after a tap elsewhere');
  return problems;
}

// axed(T, SCHEME): axe-core finds nothing serious in the colour scheme
async function axed(t, scheme) {
  await t.open();
  await t.give([odd, infiles('even-already-right.lib')[0], notes]);
  if (scheme === 'dark') await t.page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
  // (evaluated as the browser's own script: the page's policy lets no inline script in)
  await t.page.evaluate(readFileSync(axe, 'utf8'));
  for (const [width, height] of [[1280, 800], [375, 740]]) {
    await t.page.setViewport({ width, height });
    const found = await t.page.evaluate(() => window.axe.run(document).then(r => r.violations
      .filter(v => ['serious', 'critical'].includes(v.impact))
      .map(v => `${v.id}: ${v.nodes.map(n => n.target.join(' ')).join(', ')}`)));
    t.expect(!found.length, `${scheme} ${width}px: ${found}`);
  }
}

// beforeread(T, HOW): a file 'removed' or 'changed' (grown) at the end of
// a batch of 100, before the page reads it (once the batch has begun: the
// page takes each file's size and date, which tell the change, in slices
// after the pick)
// the page's reads of its files held, until the function returned lets
// them go: a batch that waits while the test acts
async function holdreads(page) {
  await page.evaluate(() => {
    const read = Blob.prototype.arrayBuffer;
    let go;
    const held = new Promise(done => {
      go = done;
    });
    Blob.prototype.arrayBuffer = async function () {
      await held;
      return read.call(this);
    };
    window.letgo = () => {
      Blob.prototype.arrayBuffer = read;
      go();
    };
  });
  return () => page.evaluate(() => window.letgo());
}

async function beforeread(t, how) {
  await t.open();
  const path = make(`${how}.lib`, sample);
  const letgo = await holdreads(t.page);
  await (await t.page.$('#files')).uploadFile(...many, path);
  await t.page.waitForFunction(() => / of 101$/.test(document.getElementById('status').textContent),
    { timeout: 30000, polling: 'mutation' });
  if (how === 'removed') rmSync(path);
  else if (how === 'cut short') truncateSync(path, 8);
  else appendFileSync(path, 'more');
  await letgo();
  await settled(t.page, 101);
  const [card] = (await cards(t.page, 101)).slice(-1);
  const want = `${how}.lib changed or was removed after it was chosen: choose it again`;
  t.expect(card.verdict === want, `${card.verdict}, want ${want}`);
}

// changedafter(T, HOW): files changed after their verdict (see changefiles),
// beside one left as it was: for a download, and then for the zip
async function changedafter(t, how) {
  const words = name => `${name} changed after it was checked: choose it again`;
  await t.open();
  await changefiles(t, [...how, 'left']);
  await t.page.evaluate(n => document.querySelectorAll('#results li').forEach((li, i) => {
    if (i < n) li.querySelector('a.download').click();
  }), how.length);
  await t.page.waitForFunction(n => document.querySelectorAll('#results .verdict.changed').length === n,
    { timeout: 30000 }, how.length).catch(() => {});
  const shown = await t.page.$$eval('#results li', l => l.map(li =>
    [li.querySelector('h2').textContent, li.textContent, !!li.querySelector('a.download')]));
  for (const [name, text, link] of shown.slice(0, how.length))
    t.expect(text.includes(words(name)) && !link, `${name}: ${text}`);
  t.expect(!RAW.some(r => shown.some(c => c[1].includes(r))), 'a raw browser text on a card');
  // they need attention now, and the next tally counts them so
  await t.give([right2]);
  const tallied = await status(t.page), attention = await t.page.$eval('#attention', p => p.textContent);
  const counted = what => Number(tallied.match(new RegExp(`(\\d+) ${what}`))?.[1] ?? 0);
  t.expect(counted('corrected') === 1 && counted('errors?') === how.length &&
    shown.slice(0, how.length).every(([name]) => attention.includes(name)), `${tallied}; ${attention}`);
  // a fresh list, the files changed before Download all
  await t.open();
  const paths = await changefiles(t, [...how, 'left']);
  const kept = basename(paths.at(-1));
  const { held } = await t.zipall();
  t.expect(Object.keys(held).join() === kept && held[kept].equals(consoled(paths.at(-1)).after), `zip: ${Object.keys(held)}`);
  const want = `Left out of vexsum-corrected.zip: ${paths.slice(0, -1).map(p => words(basename(p))).join('; ')}.`;
  await t.page.waitForFunction(w => document.getElementById('status').textContent === w, { timeout: 10000 }, want)
    .catch(() => {});
  t.expect(await status(t.page) === want, `${await status(t.page)}, want ${want}`);
  const text = await t.page.$eval('body', e => e.textContent);
  t.expect(!RAW.some(r => text.includes(r)), `a raw browser text on the page: ${text}`);
}

// Firefox's rows, by name: its WebAssembly and the batch (main path, served
// and from disk), the service worker (offline, lie-fi, update), the zip to
// disk (main path served; zip to a chosen file), files handed over by the
// system or changed under the browser's own reader (paste and launch, a
// launch's unreadable file, file removed, changed after its verdict), and
// the words in the person's language (from the browser, from the menu, by
// its region, every word in the pseudo-language, the cards in view first
// by the browser's own boxes)
const FIREFOX = new Set(['main path', 'offline', 'lie-fi', 'update', 'zip to a chosen file', 'paste and launch',
  'a launch with a file that cannot be read', 'file removed after it was chosen', 'changed after its verdict',
  'language from the browser, from disk too', 'language from the menu, kept', 'the region chooses the table',
  'every word in the pseudo-language', 'a change of language, the cards in view first']);

// The run: one browser, one tab a row, each row within its own time.
const served = await serve(build);
let browser = await launch(puppeteer, which, downloads, title);
const outcomes = [];
// (a row renamed leaves its old name here: said, not Firefox's row quietly lost)
for (const name of FIREFOX)
  if (!rows.some(r => r.name === name)) {
    console.log(`FAIL FIREFOX: no row is named ${name}`);
    outcomes.push('fail');
  }
const chosen = new RegExp(process.env.WEBCHECKS || '');
const begun = performance.now();

async function run(row, at, name) {
  const problems = [], errors = [];
  let skip = null;
  const page = await browser.newPage();
  page.on('console', m => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', e => errors.push(String(e)));
  await page.evaluateOnNewDocument(() => {
    window.violations = [];
    document.addEventListener('securitypolicyviolation', e => window.violations.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
  const where = at === 'disk' ? disk : `${served.url}vexsum.html`;
  const t = {
    page, which, at, where, served, errors,
    expect: (ok, why) => { if (!ok) problems.push(typeof why === 'string' ? why : JSON.stringify(why)); },
    note: line => console.log(`${title}: ${line}`),
    skip: why => { skip = why; },
    open: (address = where) => opened(page, address),
    give: (paths, options) => give(page, paths, options),
    violations: () => page.evaluate(() => window.violations),
    // the download of the card at INDEX, or null where it offers none
    bytesof: (card, index) => card.download ? download(page, downloads, card.download, clickcard, index) : null,
    // "Download all corrected" clicked: its members, the blobs the page
    // made meanwhile, and the zip's bytes
    zipall: async () => {
      await page.evaluate(BLOBS);
      const zip = await download(page, downloads, 'vexsum-corrected.zip', clickzip);
      if (!zip) problems.push('no zip');
      return { held: zip ? readzip(unzip, zip) : {}, made: await page.evaluate(() => window.made), zip };
    },
  };
  const started = performance.now();
  let timer;
  const seconds = row.seconds || 120;
  try {
    await Promise.race([row.run(t), new Promise((_, fail) => {
      timer = setTimeout(() => fail(new Error(`no end after ${seconds} s`)), seconds * 1000);
    })]);
  } catch (e) {
    problems.push(`${e.name}: ${(e.message || String(e)).split('\n')[0]}`);
    if (/no end after/.test(e.message)) { // the browser may be stuck: a fresh one
      await shut(browser);
      browser = await launch(puppeteer, which, downloads, title);
    }
  } finally {
    clearTimeout(timer);
    await shut(page, 10000);
  }
  if (skip && !problems.length) {
    console.log(`${title}: skipped: ${name}: ${skip}`);
    return 'skip';
  }
  if (problems.length) {
    console.log(`FAIL ${name}: ${problems.join('; ')}`);
    return 'fail';
  }
  console.log(`ok ${name} (${(performance.now() - started).toFixed(0)} ms)`);
  return 'pass';
}

let chromiums = 0;
try {
  for (const row of rows)
    for (const at of row.at || ['served']) {
      const name = (row.at || []).length > 1 ? `${row.name}, ${at === 'disk' ? 'from disk' : 'served'}` : row.name;
      if (!chosen.test(name)) continue;
      if (which === 'firefox' && !process.env.WEBCHECKS && !FIREFOX.has(row.name)) {
        chromiums++;
        outcomes.push('skip');
        continue;
      }
      if (row.only && row.only !== which) {
        console.log(`${title}: skipped: ${name}: ${row.why}`);
        outcomes.push('skip');
        continue;
      }
      outcomes.push(await run(row, at, name));
    }
} finally {
  if (chromiums) console.log(`${title}: skipped: ${chromiums} rows not in FIREFOX: the page's own code, as Chromium runs it`);
  await shut(browser);
  if (touched) await shut(touched);
  await served.close();
  rmSync(work, { recursive: true, force: true });
}
const [passed, failed, skipped] = ['pass', 'fail', 'skip'].map(k => outcomes.filter(o => o === k).length);
console.log(`${title}: ${passed} passed, ${failed} failed${skipped ? `, ${skipped} skipped` : ''}` +
  ` in ${((performance.now() - begun) / 1000).toFixed(0)} s`);
process.exit(failed || !passed ? 1 : 0);
