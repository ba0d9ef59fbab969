// What the page's test (tests/page.mjs) and its benchmark (bench/page.mjs)
// share: the browsers, driven by puppeteer-core (Chromium over CDP, Firefox
// ESR over WebDriver BiDi, Debian's own, no browser downloaded); the web
// build served on 127.0.0.1 with the page's policy as a header; and the
// small steps a person takes on the page: open it, give it files, read its
// cards, wait for a download, read a zip; and the console program's bytes
// to compare with.
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { basename, extname, join, resolve } from 'node:path';

// the npm packages the harness runs on, pinned: the browsers' driver, the
// accessibility checker run inside the page, and the zip reader that the
// page writes its zips with
const pins = ['puppeteer-core@25.19.0', 'axe-core@4.14.1', 'fflate@0.8.2'];
const browsers = { chromium: '/usr/bin/chromium', firefox: '/usr/bin/firefox-esr' };

// A whole run that cannot happen here ends with status 77 and the reason.
export function skipall(title, why) {
  console.log(`${title}: skipped: ${why}`);
  process.exit(77);
}

// tools(BUILD, TITLE): the pinned packages, installed into BUILD/page once;
// { puppeteer, axe: the path of axe.min.js, unzip }
export function tools(build, title) {
  const prefix = join(build, 'page');
  const require = createRequire(join(prefix, 'here.js'));
  const want = pins.map(p => p.replace(/@[^@]*$/, ''));
  const have = () => want.every(name => existsSync(join(prefix, 'node_modules', name, 'package.json')));
  if (!have()) {
    // (two minutes at most: a machine without the registry must not wait on it)
    const npm = spawnSync('npm', ['install', '--prefix', prefix, '--no-audit', '--no-fund', '--silent',
      '--fetch-retries=1', '--fetch-timeout=30000', ...pins], { stdio: ['ignore', 'inherit', 'inherit'], timeout: 120000 });
    if (npm.error) skipall(title, `npm could not run (${npm.error.code}), to install ${pins.join(' ')}`);
    if (npm.status !== 0 || !have()) skipall(title, `the npm registry did not give ${pins.join(' ')}`);
  }
  return { puppeteer: require('puppeteer-core'), axe: require.resolve('axe-core/axe.min.js'),
    unzip: require('fflate').unzipSync };
}

// what a browser of its own says its pointers are: a touch screen alone, or
// a touch screen and a mouse (headless, a browser reports no pointer at all)
const pointers = {
  touch: { chromium: 'primaryPointerType=2,availablePointerTypes=2,primaryHoverType=1,availableHoverTypes=1',
    firefox: { 'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1 } },
  'touch and mouse': { chromium: 'primaryPointerType=4,availablePointerTypes=6,primaryHoverType=2,availableHoverTypes=3',
    firefox: { 'ui.primaryPointerCapabilities': 6, 'ui.allPointerCapabilities': 7 } },
};

// launch(PUPPETEER, WHICH, DOWNLOADS, TITLE, POINTER): headless Chromium or
// Firefox at a desk's width, saving what the page downloads into DOWNLOADS
// unasked; with POINTER ('touch', 'touch and mouse'), one with those pointers
export function launch(puppeteer, which, downloads, title, pointer) {
  const path = browsers[which];
  if (!existsSync(path)) skipall(title, `${path} is not installed (apt-get install ${basename(path)})`);
  mkdirSync(downloads, { recursive: true });
  const viewport = { width: 1280, height: 800 };
  if (which === 'chromium')
    return puppeteer.launch({ browser: 'chrome', executablePath: path, headless: true, defaultViewport: viewport,
      args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--enable-precise-memory-info',
        ...(pointer ? [`--blink-settings=${pointers[pointer].chromium}`] : [])],
      downloadBehavior: { policy: 'allow', downloadPath: downloads } });
  return puppeteer.launch({ browser: 'firefox', executablePath: path, headless: true, defaultViewport: viewport,
    extraPrefsFirefox: {
      'browser.download.dir': downloads, 'browser.download.folderList': 2, 'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
      'browser.helperApps.neverAsk.saveToDisk': 'application/octet-stream,application/zip',
      ...(pointer ? pointers[pointer].firefox : {}),
    } });
}

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.svg': 'image/svg+xml', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm' };

// serve(FOLDER, { port, maxage }): the folder over HTTP on 127.0.0.1 (on
// PORT, or any), with the page's Content-Security-Policy as a header, and
// with MAXAGE its files kept by the browser that long; a folder's root is
// its index.html. { url, port, asked: every path asked for, close() }
export async function serve(folder, { port = 0, maxage = 0 } = {}) {
  folder = resolve(folder);
  const policy = readFileSync(join(folder, 'vexsum.html'), 'utf8')
    .match(/Content-Security-Policy"\s+content="([^"]*)"/)[1];
  const asked = [];
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://here').pathname);
    asked.push(path);
    const file = join(folder, path.endsWith('/') ? join(path, 'index.html') : path);
    if (!file.startsWith(folder + '/') || !existsSync(file) || !extname(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Content-Security-Policy': policy, ...(maxage ? { 'Cache-Control': `max-age=${maxage}` } : {}) });
    res.end(readFileSync(file));
  });
  await new Promise((done, fail) => server.once('error', fail).listen(port, '127.0.0.1', done));
  const at = server.address().port;
  return { url: `http://127.0.0.1:${at}/`, port: at, asked,
    close: () => { server.closeAllConnections(); return new Promise(done => server.close(done)); } };
}

// the page's tally of the list once a batch is done (with how many files
// the batch added, when the list holds more, and the files given again,
// which it skipped); English groups thousands: 1,409
const counted = String.raw`[\d,]+ (corrected|already right|not (a library object|library objects)|errors?)`;
export const tally = new RegExp(String.raw`^${counted}(, ${counted})*(; this batch: [\d,]+ files?)?(; [\d,]+ files? already in the list, skipped)?$`);

// opened(PAGE, ADDRESS): the page loaded afresh and ready; how long that took, in ms
export async function opened(page, address) {
  const begun = performance.now();
  await page.goto(address);
  await ready(page);
  return performance.now() - begun;
}

export const ready = page => page.waitForFunction(
  () => document.getElementById('status')?.textContent === 'Ready.', { timeout: 30000 });
export const status = page => page.$eval('#status', e => e.textContent);
export const count = page => page.$$eval('#results li', l => l.length);

// settled(PAGE, N): waits until the page shows N cards and its tally
export function settled(page, n, timeout = 60000) {
  return page.waitForFunction((k, t) => document.querySelectorAll('#results li').length === k &&
    new RegExp(t).test(document.getElementById('status').textContent), { timeout, polling: 50 }, n, tally.source);
}

// give(PAGE, PATHS, INPUT): the files through the page's input (#files, or
// #folder with a folder's path), and the batch waited for; the new cards
export async function give(page, paths, { input = 'files', expect = paths.length, timeout = 60000 } = {}) {
  const before = await count(page);
  await (await page.$(`#${input}`)).uploadFile(...paths);
  await settled(page, before + expect, timeout);
  return cards(page, expect);
}

// givebytes(PAGE, [[NAME, BUFFER]...]): files made inside the page, through its input
export function givebytes(page, named) {
  return page.evaluate(list => {
    const files = new DataTransfer();
    for (const [name, hex] of list)
      files.items.add(new File([Uint8Array.from(hex.match(/../g) || [], h => parseInt(h, 16))], name));
    const input = document.getElementById('files');
    input.files = files.files;
    input.dispatchEvent(new Event('change'));
  }, named.map(([name, bytes]) => [name, bytes.toString('hex')]));
}

// cards(PAGE, N): the N newest cards, each unfolded to read its console
// lines: { name, lines, verdict, bytes, download, label, folded }
export function cards(page, n) {
  return page.evaluate(async k => {
    const items = Array.from(document.querySelectorAll('#results li')).slice(0, k);
    const folded = items.map(li => !!li.querySelector('details:not([open])'));
    items.forEach(li => { const d = li.querySelector('details'); if (d) d.open = true; });
    // (a card's lines are made when it is unfolded)
    for (let i = 0; i < 200 && !items.every(li => !li.querySelector('details') || li.querySelector('details pre')); i++)
      await new Promise(done => setTimeout(done, 10));
    return items.map((li, i) => {
      const a = li.querySelector('a.download'), text = s => li.querySelector(s)?.textContent ?? null;
      return { name: text('h2'), lines: text('pre'), verdict: text('.verdict'), bytes: text('.bytes'),
        download: a ? a.download : null, label: a ? a.textContent : null, folded: folded[i] };
    });
  }, n);
}

// download(PAGE, FOLDER, CLICK, NAME): runs CLICK (a function run in the
// page, with ARGS) and waits for the file NAME whole in the downloads
// FOLDER; its bytes, or null
export async function download(page, folder, name, click, ...args) {
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder, { recursive: true });
  await page.evaluate(click, ...args);
  for (let i = 0; i < 1200; i++) {
    const there = readdirSync(folder);
    // (Chromium writes NAME.crdownload, Firefox an empty NAME beside NAME.part)
    if (there.includes(name) && !there.some(f => f.endsWith('.part') || f.endsWith('.crdownload')))
      return readFileSync(join(folder, name));
    await new Promise(done => setTimeout(done, 100));
  }
  return null;
}

// the card's download link at INDEX (0 the newest), clicked as a person would
export const clickcard = index => document.querySelectorAll('#results li')[index].querySelector('a.download').click();
export const clickzip = () => document.getElementById('zipall').click();

// readzip(UNZIP, BYTES): a zip's members, by name in their order, as Buffers
export function readzip(unzip, bytes) {
  const held = unzip(new Uint8Array(bytes));
  return Object.fromEntries(Object.entries(held).map(([name, data]) => [name, Buffer.from(data)]));
}

// consoleof(VEXSUM, WORK, PATH): what the console program does with a copy
// of the file: its lines (standard error and output as written), status,
// and the bytes after
export function consoleof(vexsum, work, path) {
  const dir = join(work, 'console');
  mkdirSync(dir, { recursive: true });
  const copy = join(dir, basename(path));
  copyFileSync(path, copy);
  const run = spawnSync('sh', ['-c', 'exec "$0" "$1" 2>&1', vexsum, basename(copy)], { cwd: dir, stdio: ['ignore', 'pipe', 'inherit'] });
  const out = { lines: run.stdout.toString().split('\n').filter((l, i, all) => i < all.length - 1 || l),
    status: run.status, after: readFileSync(copy) };
  rmSync(copy);
  return out;
}
