// The page's pace, served from 127.0.0.1 with its policy as a header, in
// headless Chromium (its memory figures are Chromium's own), through the
// page test's harness (tests/browser.mjs).
// start-up: the page opened RUNS times with a warm cache, the time from the
// navigation's start (Navigation Timing's origin) to the page's mark "vexsum
// ready", set when its first input is enabled: the median, the 90th
// percentile and the slowest; bound: a median of 300 ms.
// batch: a folder of small files chosen whole, half of them objects with a
// wrong CRC and half text files, as a collection has them: for 2,000 files,
// the time from the pick to the tally, and to the first and the last 500
// cards; for 5,000, the rise of the browser's resident memory (all its
// processes) and of the JavaScript heap (after a collection), and the
// page's element count; for 1,000, how often a live region changed its
// words; and for each, the longest task, which freezes the page, and from
// a trace of 2,000 and 5,000 whose it is: the pick's own task (the browser
// hands the files over, then the page's change listener runs), and after
// it the longest run of the page's own code in one task and the longest
// task of the browser's own work, each in time passed and on the processor
// (time passed counts the waits for a busy browser process, and on a
// shared machine for other programs). Goals: 2,000 files within 40 s, the
// last 500 at most 1.5 times the first, at most 30 live changes for 1,000
// files, the page's code within 50 ms a task on the processor.
// largest: the largest object through the engine in the page (the npm
// package's module, imported by the served page), the first check and the
// median of RUNS more; goal: the first within 1 s. (Its object is made by
// the web build's mklib, which its tests build: ctest -R native.)
// bigfile: a 200 MB file (an object, then data) given to the page: its
// longest task and the rise of its JavaScript heap; goals: no task of 200 ms
// or more, a rise under 20 MB.
// beside: the same folder of 2,000 files given to the page, from before
// the pick (the browser's hand-over included) to the tally, and, side by
// side, alternating, the console program over a fresh copy of it in a
// shell loop, find DIR -name '*.lib' -print0 | xargs -0 -n1 vexsum (the
// web build's own, built by its tests: ctest -R native); three of each
// (RUNS when the part is named), with the load average before each, since
// the machine may be shared; goal: the page's median within 0.5 times the
// loop's.
// language: a batch of 5,000 files, then the page switched to German from
// its menu: the switch's own task and the longest run of the page's own
// code in one task after it, until the last card speaks German, the
// longest task of the browser's own work, and the longest task of any
// kind (the frame that restyles the page); goal: the page's code within
// 50 ms a task on the processor.
// liefi: the page visited once, opened RUNS times more while its server
// takes the connection and answers nothing, through its service worker:
// the median and the slowest time until it is ready; goal: the slowest
// within 3 s.
// usage: node bench/page.mjs WEB-BUILD [RUNS] [start|batch|beside|language|largest|bigfile|liefi...]
//   (after: emcmake cmake -S . -B build-web && cmake --build build-web)
import { spawnSync } from 'node:child_process';
import { randomBytes, randomFillSync } from 'node:crypto';
import { closeSync, cpSync, existsSync, mkdirSync, mkdtempSync, openSync, readFileSync, readdirSync, rmSync,
  writeFileSync, writeSync } from 'node:fs';
import { createServer as listen } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { launch, opened, ready, serve, tally, tools } from '../tests/browser.mjs';

const [build, runs = 50, ...asked] = process.argv.slice(2);
const parts = asked.length ? asked : ['start', 'batch', 'language', 'largest', 'bigfile', 'liefi'];
const title = 'bench-page', bound = 300;
const { puppeteer } = tools(resolve(build), title);
const work = mkdtempSync(join(tmpdir(), 'vexsum-bench-'));
const served = await serve(build);
const url = `${served.url}vexsum.html`;
const browser = await launch(puppeteer, 'chromium', join(work, 'downloads'), title);
const page = await browser.newPage();
const cdp = await page.createCDPSession();
let ok = true;

async function startup() {
  const times = [];
  for (let i = 0; i <= runs; i++) {
    await page.goto(url);
    const took = await (await page.waitForFunction(() => performance.getEntriesByName('vexsum ready')[0]?.startTime,
      { timeout: 30000 })).jsonValue();
    if (i) times.push(took); // the first fills the cache
  }
  times.sort((a, b) => a - b);
  const median = times.length % 2 ? times[(times.length - 1) / 2] : (times[times.length / 2 - 1] + times[times.length / 2]) / 2;
  console.log(`web start-up over ${runs} loads: median ${median.toFixed(0)} ms, 90th percentile ` +
    `${times[Math.floor(0.9 * (times.length - 1))].toFixed(0)} ms, slowest ${times.at(-1).toFixed(0)} ms` +
    ` (bound: a median of ${bound} ms)`);
  return median <= bound;
}

// what the page is watched for during a batch: when each 500th card comes
// (cards are the list's items), each change of a live region's words, and
// the longest task
const WATCH = tallied => {
  const status = document.getElementById('status');
  new MutationObserver((_, watch) => {
    if (!new RegExp(tallied).test(status.textContent)) return;
    window.end = performance.now();
    watch.disconnect();
  }).observe(status, { childList: true, characterData: true, subtree: true });
  window.marks = [];
  window.live = 0;
  window.longest = 0;
  const list = document.getElementById('results');
  const cards = () => list.querySelectorAll(':scope > li').length;
  document.getElementById('folder').addEventListener('change', () => { window.picked = performance.now(); }, true);
  new MutationObserver(() => {
    const n = cards();
    while ((window.marks.length + 1) * 500 <= n) window.marks.push(performance.now());
  }).observe(list, { childList: true });
  const regions = Array.from(document.querySelectorAll('[aria-live], [role=status], [role=alert], [role=log]'));
  const said = new Map(regions.map(r => [r, r.textContent]));
  new MutationObserver(() => {
    for (const r of regions) if (r.textContent !== said.get(r)) { said.set(r, r.textContent); window.live++; }
  }).observe(document.body, { childList: true, characterData: true, subtree: true });
  new PerformanceObserver(l => { for (const e of l.getEntries()) window.longest = Math.max(window.longest, e.duration); })
    .observe({ type: 'longtask' });
};

// Whose each task is, from a trace of the page's renderer: the page's own
// code is its script (a call into it: an event's listener, a timer, a
// message; its promise jobs), the rest of a task the browser's own work
// (the files handed over, style, layout, paint, a collection between
// scripts). A folder pick is one task: the browser hands the files over,
// then dispatches the input's change event, whose listener is the page's.
// { pick: { all, own }, own: the longest run of the page's own code in one
// task, after the pick, browser: the longest task without the page's code }
const owngoal = 50;
const tracing = ['toplevel', 'devtools.timeline', 'v8.execute'];
const scripts = new Set(['FunctionCall', 'EvaluateScript', 'RunMicrotasks']);
function whose(trace) {
  const events = JSON.parse(new TextDecoder().decode(trace)).traceEvents.filter(e => e.ph === 'X');
  const change = events.find(e => e.name === 'EventDispatch' && e.args?.data?.type === 'change');
  const mine = events.filter(e => e.pid === change.pid && e.tid === change.tid).sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  // the tasks, outermost (the scheduler's, a microtask checkpoint of its
  // own, a script called outside both), and the page's script in each, a
  // call within another counted once (ties: the outer first)
  const tasks = [];
  for (const e of mine) {
    if ((e.cat.split(',').includes('toplevel') || scripts.has(e.name)) && !(e.ts < tasks.at(-1)?.end))
      tasks.push({ start: e.ts, end: e.ts + e.dur, own: 0, cpu: 0, reach: -1, pick: false });
    const task = tasks.at(-1);
    if (!task || e.ts + e.dur > task.end) continue;
    if (e === change) task.pick = true;
    if (scripts.has(e.name) && e.ts >= task.reach) {
      if (!task.what || e.dur > task.whatdur) {
        const data = e.args?.data || {};
        task.what = `${e.name}${data.functionName ? ' ' + data.functionName : ''}${data.lineNumber ? ':' + data.lineNumber : ''}`;
        task.whatdur = e.dur;
      }
      task.own += e.dur / 1000;
      task.cpu += (e.tdur ?? e.dur) / 1000;
      task.reach = e.ts + e.dur;
    }
  }
  const picked = tasks.find(task => task.pick);
  const after = tasks.filter(task => task.start > picked.start);
  const most = (list, of) => list.reduce((top, task) => (of(task) > of(top) ? task : top), { start: picked.start, own: 0, cpu: 0, end: picked.start });
  const own = most(after, task => task.own), theirs = most(after.filter(task => task.own === 0), task => task.end - task.start);
  return { pick: { all: (picked.end - picked.start) / 1000, own: picked.own, cpu: picked.cpu },
    own: { wall: own.own, cpu: own.cpu, at: (own.start - picked.start) / 1e6, what: own.what }, cpu: most(after, task => task.cpu).cpu,
    browser: (theirs.end - theirs.start) / 1000 };
}

// the resident memory of the browser and every process under it, in bytes
function resident(pid) {
  try {
    const rss = Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/^VmRSS:\s+(\d+)/m)?.[1] || 0) * 1024;
    const kids = readdirSync(`/proc/${pid}/task`).flatMap(task =>
      readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').split(/\s+/).filter(Boolean));
    return rss + kids.reduce((sum, kid) => sum + resident(kid), 0);
  } catch {
    return 0;
  }
}
const heap = async () => {
  await cdp.send('HeapProfiler.collectGarbage');
  return page.evaluate(() => performance.memory.usedJSHeapSize);
};

// a folder of N files, half objects with a wrong CRC and half text files
function collection(n) {
  const files = join(work, `collection-${n}`);
  mkdirSync(files);
  const odd = Buffer.from('4B414C4D49522D58402BA00000000000', 'hex');
  for (let i = 0; i < n; i++) {
    const name = String(i).padStart(5, '0');
    writeFileSync(join(files, i % 2 ? `${name}.txt` : `${name}.lib`), i % 2 ? 'Not a library object at all.\n' : odd);
  }
  return files;
}

// batch(N): a fresh page given a folder of N files; its figures
async function batch(n) {
  const files = collection(n);
  try {
    await page.goto(url);
    await ready(page);
    const heapbefore = await heap(), rssbefore = resident(browser.process().pid);
    await page.evaluate(WATCH, tally.source);
    await page.tracing.start({ categories: tracing });
    await (await page.$('#folder')).uploadFile(files);
    await page.waitForFunction(t => new RegExp(t).test(document.getElementById('status').textContent),
      { timeout: 1200000, polling: 500 }, tally.source);
    const tasks = whose(await page.tracing.stop());
    const [end, picked, marks, live, longest] = await page.evaluate(() =>
      [window.end, window.picked, window.marks, window.live, window.longest]);
    const grown = await heap() - heapbefore, rss = resident(browser.process().pid) - rssbefore;
    const nodes = await page.evaluate(() => document.getElementsByTagName('*').length);
    return { total: (end - picked) / 1000, first: marks.length ? (marks[0] - picked) / 1000 : null,
      last: marks.length >= 2 ? (marks.at(-1) - marks.at(-2)) / 1000 : null,
      live, longest, heap: grown / 1e6, rss: rss / 1e6, nodes, ...tasks };
  } finally {
    rmSync(files, { recursive: true, force: true });
  }
}

const middle = list => {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted.length % 2 ? sorted[(sorted.length - 1) / 2] : (sorted[sorted.length / 2 - 1] + sorted[sorted.length / 2]) / 2;
};

async function largest() {
  const mklib = join(resolve(build), 'console', 'mklib');
  if (!existsSync(mklib)) {
    console.log(`web largest object: skipped: ${mklib} is not built (ctest --test-dir ${build} -R native builds it)`);
    return true;
  }
  // as many random hex digits as the largest object's body holds
  const body = randomBytes(524283).toString('hex').toUpperCase().slice(0, 0xFFFFF - 9);
  const object = spawnSync(mklib, ['-', '0000'], { input: body }).stdout;
  await page.goto(url);
  await ready(page);
  const times = await page.evaluate(async (b64, n) => {
    const bytes = Uint8Array.from(atob(b64), c => c.charCodeAt(0));
    const { check } = await import('./npm/vexsum.mjs');
    const took = [];
    for (let i = 0; i <= n; i++) {
      const begun = performance.now();
      await check(bytes, 'largest.lib');
      took.push(performance.now() - begun);
    }
    return took;
  }, object.toString('base64'), Number(runs));
  console.log(`web largest object (${object.length} bytes) in the page: the first check ${times[0].toFixed(0)} ms, ` +
    `then a median of ${middle(times.slice(1)).toFixed(1)} ms over ${runs} (goal: the first within 1,000 ms)`);
  return times[0] < 1000;
}

async function bigfile() {
  const path = join(work, 'big.lib'), fd = openSync(path, 'w');
  writeSync(fd, readFileSync(new URL('../examples/wrongcrc.lib', import.meta.url)));
  const chunk = Buffer.alloc(1 << 20);
  for (let i = 0; i < 200; i++) writeSync(fd, randomFillSync(chunk));
  closeSync(fd);
  try {
    await page.goto(url);
    await ready(page);
    const before = await heap();
    await page.evaluate(() => {
      window.longest = 0;
      new PerformanceObserver(l => { for (const e of l.getEntries()) window.longest = Math.max(window.longest, e.duration); })
        .observe({ type: 'longtask' });
    });
    await (await page.$('#files')).uploadFile(path);
    await page.waitForFunction(t => new RegExp(t).test(document.getElementById('status').textContent),
      { timeout: 120000, polling: 50 }, tally.source);
    const longest = await page.evaluate(() => window.longest), grown = (await heap() - before) / 1e6;
    console.log(`web 200 MB file: longest task ${longest.toFixed(0)} ms (0: none of 50 ms or more), ` +
      `the JavaScript heap rose ${grown.toFixed(1)} MB (goals: under 200 ms, under 20 MB)`);
    return longest < 200 && grown < 20;
  } finally {
    rmSync(path, { force: true });
  }
}

async function liefi() {
  // visited once from a server of its own, until its worker is in charge
  const apart = await serve(build);
  const address = `${apart.url}vexsum.html`;
  try {
    await page.goto(address);
    await ready(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller, { timeout: 30000 });
  } finally {
    await apart.close();
  }
  const held = [];
  const liar = listen(socket => held.push(socket));
  await new Promise(done => liar.listen(apart.port, '127.0.0.1', done));
  const times = [];
  try {
    for (let i = 0; i < Math.min(Number(runs), 20); i++) times.push(await opened(page, address));
  } finally {
    held.forEach(socket => socket.destroy());
    liar.close();
  }
  const slowest = Math.max(...times);
  console.log(`web lie-fi, the page ready over ${times.length} loads: median ${middle(times).toFixed(0)} ms, ` +
    `slowest ${slowest.toFixed(0)} ms (goal: within 3,000 ms)`);
  return slowest < 3000;
}

// the page switched to another language with N cards in its list
async function language(n = 5000) {
  const files = collection(n);
  try {
    await page.goto(url);
    await ready(page);
    await (await page.$('#folder')).uploadFile(files);
    await page.waitForFunction(t => new RegExp(t).test(document.getElementById('status').textContent),
      { timeout: 1200000, polling: 500 }, tally.source);
    const last = await page.evaluate(() => document.querySelector('#results > li:last-child .verdict').textContent);
    await page.evaluate(() => {
      window.longest = 0;
      new PerformanceObserver(l => { for (const e of l.getEntries()) window.longest = Math.max(window.longest, e.duration); })
        .observe({ type: 'longtask' });
    });
    await page.tracing.start({ categories: tracing });
    await page.select('#language', 'de');
    await page.waitForFunction(was => document.querySelector('#results > li:last-child .verdict').textContent !== was,
      { timeout: 120000, polling: 100 }, last);
    const tasks = whose(await page.tracing.stop());
    const longest = await page.evaluate(() => window.longest);
    await page.evaluate(() => localStorage.removeItem('vexsum-language'));
    console.log(`web language switched with ${n.toLocaleString('en')} cards: the switch a task of ` +
      `${tasks.pick.all.toFixed(0)} ms, the page's code ${tasks.pick.cpu.toFixed(0)} ms of it on the processor; then ` +
      `the page's code at most ${tasks.own.cpu.toFixed(0)} ms in one task on the processor (mostly ${tasks.own.what}), ` +
      `the browser's own work at most ${tasks.browser.toFixed(0)} ms in one task (goal: the page's code within ` +
      `${owngoal} ms a task); longest task ${longest.toFixed(0)} ms`);
    return tasks.pick.cpu <= owngoal && tasks.own.cpu <= owngoal;
  } finally {
    rmSync(files, { recursive: true, force: true });
  }
}

// the page given FILES, a folder, from before the pick to its tally, in s
async function pagerun(files) {
  await page.goto(url);
  await ready(page);
  await page.evaluate(t => {
    const status = document.getElementById('status');
    window.tallied = new Promise(done => new MutationObserver((_, watch) => {
      if (!new RegExp(t).test(status.textContent)) return;
      watch.disconnect();
      done(performance.now());
    }).observe(status, { childList: true, characterData: true, subtree: true }));
    window.begun = performance.now();
  }, tally.source);
  await (await page.$('#folder')).uploadFile(files);
  return page.evaluate(async () => (await window.tallied - window.begun) / 1000);
}

// the console program over a fresh copy of FILES in a shell loop, in s
function looprun(files, vexsum) {
  const copy = join(work, 'copy');
  rmSync(copy, { recursive: true, force: true });
  cpSync(files, copy, { recursive: true });
  const begun = performance.now();
  const run = spawnSync('sh', ['-c', 'find "$1" -name \'*.lib\' -print0 | xargs -0 -n1 "$2" >/dev/null', 'sh', copy, vexsum]);
  const took = (performance.now() - begun) / 1000;
  if (run.status !== 0) throw new Error(`the loop failed: ${run.stderr}`);
  rmSync(copy, { recursive: true, force: true });
  return took;
}

async function beside(n = 2000, times = 3) {
  const vexsum = join(resolve(build), 'console', 'vexsum');
  if (!existsSync(vexsum)) {
    console.log(`web beside the shell loop: skipped: ${vexsum} is not built (ctest --test-dir ${build} -R native builds it)`);
    return true;
  }
  const files = collection(n);
  const pages = [], loops = [], loads = [];
  const load = () => readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
  try {
    for (let i = 0; i < times; i++) {
      loads.push(load());
      pages.push(await pagerun(files));
      loads.push(load());
      loops.push(looprun(files, vexsum));
    }
  } finally {
    rmSync(files, { recursive: true, force: true });
  }
  const ratio = middle(pages) / middle(loops), s = list => list.map(x => x.toFixed(1)).join(', ');
  console.log(`web ${n.toLocaleString('en')} files (half objects, half text), the page beside the shell loop ` +
    `over its ${n / 2} objects: the page ${s(pages)} s, the loop ${s(loops)} s, alternating; ` +
    `${ratio.toFixed(2)} times the loop's median; load average ${loads.join(', ')} (goal: within 0.5 times)`);
  return ratio <= 0.5;
}

const whosetasks = run => console.log(`  the pick: a task of ${run.pick.all.toFixed(0)} ms, the page's code ` +
  `${run.pick.own.toFixed(0)} ms of it (${run.pick.cpu.toFixed(0)} ms on the processor), the browser's hand-over ` +
  `the rest; then the page's code at most ${run.own.wall.toFixed(0)} ms in one task (${run.own.cpu.toFixed(0)} ms ` +
  `on the processor, ${run.own.at.toFixed(1)} s after the pick, mostly ${run.own.what}; at most ${run.cpu.toFixed(0)} ms on the processor), ` +
  `the browser's own work at most ${run.browser.toFixed(0)} ms in one task (goal: the page's code within ` +
  `${owngoal} ms a task)`);

try {
  if (parts.includes('start')) ok = await startup() && ok;
  if (parts.includes('largest')) ok = await largest() && ok;
  if (parts.includes('bigfile')) ok = await bigfile() && ok;
  if (parts.includes('liefi')) ok = await liefi() && ok;
  if (parts.includes('language')) ok = await language() && ok;
  if (parts.includes('beside')) ok = await beside(2000, asked.length ? Number(runs) : 3) && ok;
  if (parts.includes('batch')) {
    const two = await batch(2000);
    console.log(`web batch of 2,000 files: ${two.total.toFixed(1)} s in all, the first 500 in ${two.first.toFixed(1)} s, ` +
      `the last 500 in ${two.last.toFixed(1)} s (${(two.last / two.first).toFixed(2)} times); its JavaScript heap rose ` +
      `${two.heap.toFixed(0)} MB; longest task ${two.longest.toFixed(0)} ms (goals: 40 s, 1.5 times)`);
    whosetasks(two);
    const five = await batch(5000);
    console.log(`web batch of 5,000 files: ${five.total.toFixed(1)} s; the browser's memory rose ${five.rss.toFixed(0)} MB,` +
      ` its JavaScript heap ${five.heap.toFixed(0)} MB; ${five.nodes} elements; longest task ${five.longest.toFixed(0)} ms`);
    whosetasks(five);
    const one = await batch(1000);
    console.log(`web batch of 1,000 files: ${one.live} live-region changes; longest task ${one.longest.toFixed(0)} ms` +
      ' (goal: at most 30 changes)');
    ok = ok && two.own.cpu <= owngoal && five.own.cpu <= owngoal && five.pick.cpu <= owngoal && two.total <= 40 && two.last <= 1.5 * two.first && one.live <= 30;
  }
} finally {
  await browser.close();
  await served.close();
  rmSync(work, { recursive: true, force: true });
}
process.exit(ok ? 0 : 1);
