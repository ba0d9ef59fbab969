// The page's rows for names, picks, launches, dates, long names and the
// new-version line, in a real browser: each row an async function of a
// puppeteer-core page and a few helpers (h below), so that any harness can
// run them. Run alone, this file runs every row in Chromium (over CDP) and
// in Firefox ESR (over WebDriver BiDi), with puppeteer-core from the npm
// registry, the page served on 127.0.0.1 with its policy as a header, and
// opened from disk.
// usage: node pagerows44.mjs WEB-BUILD   (77: no browser, or npm missing)
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const odd = '4B414C4D49522D58402BA00000000000'; // an object whose CRC the page corrects
const even = '4B414C4D49522D58402BB00000210000';
const corrected = 'CRC corrected: was 0000, now 737A';

// the cards of the list, newest batch first: name, verdict, download's name
const cards = page => page.$$eval('#results li', l => l.map(li => ({
  name: li.querySelector('h2').textContent,
  verdict: li.querySelector('.verdict').textContent,
  download: li.querySelector('a.download') ? li.querySelector('a.download').download : null,
  text: li.textContent })));

export const rows = [
  {
    name: 'one name, two picks: each card, download and member its own',
    async run(page, h) {
      await h.open(page, h.fromdisk);
      // GAME.lib from two folders, one pick each: the picker gives no folder
      // (two files: another size and date)
      const one = h.make('disk00/GAME.lib', odd, 1e9), two = h.make('disk02/GAME.lib', even + '99', 1.5e9);
      await h.give(page, [one]);
      await h.give(page, [two]);
      const shown = await cards(page);
      h.expect(JSON.stringify(shown.map(c => [c.name, c.download])) ===
        JSON.stringify([['GAME (2).lib', 'GAME (2).lib'], ['GAME.lib', 'GAME.lib']]), shown);
      const members = await h.zipnames(page);
      h.expect(JSON.stringify(members) === JSON.stringify(['GAME.lib', 'GAME (2).lib']), members);
    },
  },
  {
    name: 'the same files picked twice: skipped, and said to be',
    async run(page, h) {
      await h.open(page, h.fromdisk);
      const files = [h.make('again/A.lib', odd), h.make('again/B.lib', even)];
      await h.give(page, files);
      await page.$eval('#status', e => { e.textContent = ''; });
      await (await page.$('#files')).uploadFile(...files);
      await page.waitForFunction(() => document.getElementById('status').textContent !== '', { timeout: 30000 });
      const [shown, status] = [await cards(page), await h.status(page)];
      h.expect(shown.length === 2, `${shown.length} cards`);
      h.expect(status === 'Nothing new: 2 files already in the list, skipped.', status);
      // with one new file among them, the tally says so
      await (await page.$('#files')).uploadFile(...files, h.make('again/C.lib', odd));
      await page.waitForFunction(() => document.querySelectorAll('#results li').length === 3 &&
        /errors?;/.test(document.getElementById('status').textContent), { timeout: 30000 }).catch(() => {});
      const tally = await h.status(page);
      h.expect(tally === '1 corrected, 0 already right, 0 not library objects, 0 errors; 2 files already in the list, skipped',
        tally);
    },
  },
  {
    name: 'a launch with a file that cannot be read: each file its own card',
    async run(page, h) {
      await page.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'launchQueue', { configurable: true,
          value: { setConsumer: f => { window.launched = f; } } });
      });
      await h.open(page, h.served);
      await page.evaluate(hexed => {
        const file = name => new File([Uint8Array.from(hexed.match(/../g), x => parseInt(x, 16))], name);
        const refused = async () => { throw new DOMException('the file is locked', 'NotReadableError'); };
        window.launched({ files: [{ name: 'first.lib', getFile: async () => file('first.lib') },
          { name: 'locked.lib', getFile: refused }, { name: 'last.lib', getFile: async () => file('last.lib') }] });
      }, odd);
      await page.waitForFunction(() => document.querySelectorAll('#results li').length === 3 &&
        /errors?$/.test(document.getElementById('status').textContent), { timeout: 30000 }).catch(() => {});
      const shown = await cards(page);
      h.expect(JSON.stringify(shown.map(c => [c.name, c.verdict])) === JSON.stringify([
        ['first.lib', corrected],
        ['locked.lib', 'locked.lib could not be read (the file is locked): choose it again'],
        ['last.lib', corrected]]), shown);
    },
  },
  {
    name: 'a name longer than 255 bytes checked, and shown whole',
    async run(page, h) {
      await h.open(page, h.fromdisk);
      // 90 CJK characters: 274 bytes in UTF-8, as Windows and macOS allow
      const want = '日'.repeat(90) + '.lib';
      await page.evaluate((hexed, name) => {
        const list = new DataTransfer();
        list.items.add(new File([Uint8Array.from(hexed.match(/../g), x => parseInt(x, 16))], name));
        const paste = new ClipboardEvent('paste', { bubbles: true });
        Object.defineProperty(paste, 'clipboardData', { value: list });
        document.querySelector('h1').dispatchEvent(paste);
      }, odd, want);
      await page.waitForFunction(() => /errors?$/.test(document.getElementById('status').textContent),
        { timeout: 30000 }).catch(() => {});
      const [shown] = await cards(page);
      h.expect(shown && shown.name === want && shown.verdict === corrected && shown.download === want, shown);
    },
  },
  {
    name: 'a file dated 1970 zipped, dated 1980',
    async run(page, h) {
      await h.open(page, h.fromdisk);
      const old = h.make('dates/old.lib', odd, 0), now = h.make('dates/now.lib', even);
      await h.give(page, [old, now]);
      const members = await h.zipnames(page);
      h.expect(JSON.stringify(members) === JSON.stringify(['old.lib', 'now.lib']), `${members}; ${await h.status(page)}`);
    },
  },
  {
    name: 'the new-version line: says what Reload does, offers the zip first, moves nothing',
    async run(page, h) {
      // a page in the worker's charge, told of a new worker as it would be
      await h.open(page, h.served);
      await page.waitForFunction(() => navigator.serviceWorker.controller, { timeout: 20000 }).catch(() => {});
      await page.reload();
      await h.ready(page);
      const announce = () => page.evaluate(() => {
        document.getElementById('update')?.remove();
        navigator.serviceWorker.dispatchEvent(new MessageEvent('message', { data: { fresh: 'vexsum-new' } }));
      });
      // where the page's parts are, and that the line is in view
      const where = () => page.evaluate(() => ['h1', '#zone', '#bar', '#results', 'footer'].map(s => {
        const r = document.querySelector(s).getBoundingClientRect();
        return [s, r.top, r.height].join(' ');
      }));
      const inview = () => page.$eval('#update', e => {
        const r = e.getBoundingClientRect();
        return r.top >= 0 && r.bottom <= innerHeight && r.height > 0;
      });
      const line = () => page.$eval('#update', e => [e.textContent, Array.from(e.querySelectorAll('button'), b => b.textContent)])
        .catch(() => null);
      let before = await where();
      await announce();
      h.expect(JSON.stringify(await line()) === JSON.stringify(['A new version of vexsum is ready. Reload', ['Reload']]),
        await line());
      h.expect(JSON.stringify(await where()) === JSON.stringify(before), `${before} → ${await where()}`);
      h.expect(await inview(), 'the line is not in view');

      await h.give(page, [h.make('line/a.lib', odd), h.make('line/b.lib', even)]);
      before = await where();
      await announce();
      h.expect(JSON.stringify(await line()) === JSON.stringify(['A new version of vexsum is ready. Reloading empties the ' +
        'list: 2 corrected files are not downloaded yet. Download all corrected firstReload now',
      ['Download all corrected first', 'Reload now']]), await line());
      h.expect(JSON.stringify(await where()) === JSON.stringify(before), `${before} → ${await where()}`);
      h.expect(await inview(), 'the line is not in view');

      // a file corrected since: Reload now shows it first, and does not reload
      await page.evaluate(() => { window.stayed = true; });
      await h.give(page, [h.make('line/c.lib', odd)]);
      await page.evaluate(() => Array.from(document.querySelectorAll('#update button')).at(-1).click());
      await new Promise(done => setTimeout(done, 500));
      h.expect(await page.evaluate(() => window.stayed === true), 'the page reloaded');
      h.expect(/3 corrected files are not downloaded yet/.test((await line() || [''])[0]), await line());
    },
  },
];

// ---- run alone: every row in each browser

const puppeteerversion = '25.19.0';
const browsers = [['chromium', '/usr/bin/chromium'], ['firefox', '/usr/bin/firefox-esr']];

async function main() {
  const build = resolve(process.argv[2] || 'build-web');
  const skip = why => {
    console.log(`skip pagerows44: ${why}`);
    process.exit(77);
  };
  const prefix = join(build, 'firefox'); // (where tests/firefox.mjs puts it too)
  const require = createRequire(join(prefix, 'here.js'));
  try {
    require.resolve('puppeteer-core');
  } catch {
    const npm = spawnSync('npm', ['install', '--prefix', prefix, '--no-audit', '--no-fund', '--silent',
      '--fetch-retries=1', '--fetch-timeout=30000', `puppeteer-core@${puppeteerversion}`],
    { stdio: ['ignore', 'inherit', 'inherit'], timeout: 120000 });
    if (npm.error || npm.status !== 0) skip(`npm could not install puppeteer-core@${puppeteerversion}`);
  }
  const puppeteer = (await import(pathToFileURL(require.resolve('puppeteer-core')))).default;

  const work = mkdtempSync(join(tmpdir(), 'vexsum-rows44-'));
  const policy = readFileSync(join(build, 'vexsum.html'), 'utf8').match(/Content-Security-Policy"\s+content="([^"]*)"/)[1];
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
    '.svg': 'image/svg+xml', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://here').pathname);
    let file = join(build, path);
    if (path.endsWith('/')) file = join(file, 'index.html');
    if (!file.startsWith(build) || !existsSync(file) || !extname(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Content-Security-Policy': policy });
    res.end(readFileSync(file));
  });
  await new Promise(done => server.listen(0, '127.0.0.1', done));

  let problems = [], made = 0;
  const h = {
    served: `http://127.0.0.1:${server.address().port}/vexsum.html`,
    fromdisk: pathToFileURL(join(build, 'vexsum.html')).href,
    expect(ok, why) {
      if (!ok) problems.push(typeof why === 'string' ? why : JSON.stringify(why));
    },
    // a file of these bytes (hex) under a folder of its own, dated mtime (s)
    make(name, hexed, mtime) {
      const path = join(work, String(++made), name);
      mkdirSync(join(path, '..'), { recursive: true });
      writeFileSync(path, Buffer.from(hexed, 'hex'));
      if (mtime !== undefined) utimesSync(path, mtime, mtime);
      return path;
    },
    status: page => page.$eval('#status', e => e.textContent),
    ready: page => page.waitForFunction(() => document.getElementById('status').textContent === 'Ready.', { timeout: 30000 }),
    async open(page, url) {
      await page.goto(url);
      await h.ready(page);
    },
    // the files through the page's input, until their cards and the tally are in
    async give(page, paths) {
      const before = await page.$$eval('#results li', l => l.length);
      await (await page.$('#files')).uploadFile(...paths);
      await page.waitForFunction(n => document.querySelectorAll('#results li').length === n &&
        /errors?(;.*)?$/.test(document.getElementById('status').textContent), { timeout: 60000 }, before + paths.length);
    },
    // the names of the members of the zip that "Download all corrected"
    // makes, in order (as a blob: no file chooser, no worker)
    async zipnames(page) {
      return page.evaluate(async () => {
        delete window.showSaveFilePicker;
        const blobs = [], objecturl = URL.createObjectURL;
        URL.createObjectURL = blob => {
          blobs.push(blob);
          return objecturl(blob);
        };
        const click = HTMLAnchorElement.prototype.click;
        HTMLAnchorElement.prototype.click = function () {
          if (this.download !== 'vexsum-corrected.zip') click.call(this);
        };
        const button = document.getElementById('zipall');
        button.click();
        for (let i = 0; i < 300 && !blobs.some(b => b.type === 'application/zip'); i++) await new Promise(r => setTimeout(r, 100));
        URL.createObjectURL = objecturl;
        HTMLAnchorElement.prototype.click = click;
        const zip = blobs.find(b => b.type === 'application/zip');
        if (!zip) return null;
        const bytes = new Uint8Array(await zip.arrayBuffer()), view = new DataView(bytes.buffer);
        // the directory at the end: each member's name
        let end = bytes.length - 22;
        while (end > 0 && view.getUint32(end, true) !== 0x06054b50) end--;
        const names = [];
        for (let at = view.getUint32(end + 16, true); view.getUint32(at, true) === 0x02014b50;) {
          const n = view.getUint16(at + 28, true), extra = view.getUint16(at + 30, true), comment = view.getUint16(at + 32, true);
          names.push(new TextDecoder().decode(bytes.subarray(at + 46, at + 46 + n)));
          at += 46 + n + extra + comment;
        }
        return names;
      });
    },
  };

  let passed = 0, failed = 0, ran = 0;
  try {
    for (const [kind, executablePath] of browsers) {
      if (!existsSync(executablePath)) {
        console.log(`pagerows44: skipped: ${kind}: ${executablePath} is not installed`);
        continue;
      }
      const browser = await puppeteer.launch(kind === 'firefox'
        ? { browser: 'firefox', executablePath, headless: true }
        : { browser: 'chrome', executablePath, headless: true, args: ['--no-sandbox', '--allow-file-access-from-files'] });
      ran++;
      try {
        for (const row of rows) {
          problems = [];
          const page = await browser.newPage();
          const errors = [];
          page.on('pageerror', e => errors.push(String(e)));
          try {
            await row.run(page, h);
          } catch (e) {
            problems.push(e.stack || String(e));
          }
          h.expect(errors.length === 0, `page errors: ${errors}`);
          await page.close();
          if (problems.length === 0) {
            passed++;
            console.log(`ok ${kind}: ${row.name}`);
          } else {
            failed++;
            console.log(`FAIL ${kind}: ${row.name}: ${problems.join('; ')}`);
          }
        }
      } finally {
        await browser.close();
      }
    }
  } finally {
    server.closeAllConnections();
    server.close();
    rmSync(work, { recursive: true, force: true });
  }
  if (!ran) skip('neither /usr/bin/chromium nor /usr/bin/firefox-esr is installed');
  console.log(`pagerows44: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) await main();
