// The page's logic that needs no browser, under node:test: the verdict's
// words for each kind of result and a corrected file's download, at sizes
// on both sides of the head; the names of the list's files (unique with
// case folded fully, no file's name another's folder, none longer than a
// zip holds, a file given twice skipped), and its zip (dates any file may
// have, the longest name, ZIP64 records only where needed), each zip read
// back by Python's zipfile and by unzip where they are installed; zips past
// 4 GiB or 65,535 members are bigzip.mjs's.
// usage: node pagelogic.mjs SOURCE-DIRECTORY
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { register } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';

const source = resolve(process.argv[2] || '.');
// the page imports its table of English words as the bundler does, as a
// module of JSON, which Node takes only when told so; and the list of its
// languages, which the build makes (English alone here)
register('data:text/javascript,' + encodeURIComponent(`export async function load(url, context, next) {
  return next(url, url.endsWith('.json') ? { ...context, importAttributes: { type: 'json' } } : context);
}
export async function resolve(specifier, context, next) {
  if (specifier !== 'vexsum-languages') return next(specifier, context);
  return { url: 'data:text/javascript,export default { en: "English" }', shortCircuit: true };
}`));
const page = name => import(pathToFileURL(join(source, 'web/page', name)).href);
const { verdict, corrected } = await page('verdict.js');
const { t } = await page('words.js');
const { admit, newbook, numbered, basename } = await page('names.js');
const { zipstream, dosdate, crc32 } = await page('zip.js');

const work = mkdtempSync(join(tmpdir(), 'vexsum-pagelogic-'));
after(() => rmSync(work, { recursive: true, force: true }));
const has = tool => spawnSync(tool, ['--help'], { stdio: 'ignore' }).error === undefined;

// ---- the verdicts

test("each kind of result in the verdict's words", () => {
  const said = words => words && t(words.key, words.values);
  const rows = [
    // the program's result; the kind, the verdict and the bytes changed, as the card says them
    [{ kind: 'notlibrary', stored: null, truecrc: null }, 'refused', 'Not a library object: left unchanged'],
    [{ kind: 'right', stored: '737A', truecrc: '737A' }, 'right', 'CRC already right (737A): the file needs no change'],
    [{ kind: 'corrected', stored: '737A', truecrc: '737A', at: 14, before: [0x37, 0x0f], after: [0x37, 0x07] },
      'corrected', 'CRC already right (737A); the unused half byte after it is now 0', 'at byte 14: 37 0F → 37 07'],
    [{ kind: 'corrected', stored: '0000', truecrc: '737A', at: 524283, before: [0x00, 0x00], after: [0xa0, 0x37] },
      'corrected', 'CRC corrected: was 0000, now 737A', 'at byte 524283: 00 00 → A0 37'],
  ];
  for (const [result, kind, words, changed] of rows) {
    const got = verdict(result);
    assert.deepEqual([got.kind, said(got.words), said(got.changed)], [kind, words, changed], JSON.stringify(result));
  }
});

test("a corrected file's download: the program's bytes, then the rest of the file untouched", async () => {
  const span = 524298 + 1; // as much of a file as the program reads
  for (const size of [1, 4096, span - 1, span, span + 1, span + 2, 600000]) {
    const bytes = new Uint8Array(size).map((_, i) => (i * 7 + (i >> 8)) & 255);
    const head = bytes.slice(0, Math.min(size, span));
    // the head as the program left it: its first and last bytes changed
    const written = head.slice();
    written[0] ^= 0xff;
    written[written.length - 1] ^= 0x0f;
    const got = new Uint8Array(await corrected(new Blob([bytes]), { head, after: written }).arrayBuffer());
    const want = new Uint8Array(size);
    want.set(written);
    want.set(bytes.subarray(head.length), head.length);
    assert.equal(got.length, size, `${size} bytes`);
    assert.ok(Buffer.from(got).equals(Buffer.from(want)), `${size} bytes: other bytes`);
  }
});

// ---- names

const entry = (path, size = 16, date = 1000) => ({ file: {}, path, size, date });

test('each name unique in the list, its path first', () => {
  const rows = [
    // picks, one after another (each a list of paths); the names given
    [[['GAME.lib'], ['GAME.lib'], ['GAME.lib']], ['GAME.lib', 'GAME (2).lib', 'GAME (3).lib']],
    [[['disk00/GAME.lib'], ['disk02/GAME.lib']], ['disk00/GAME.lib', 'disk02/GAME.lib']],
    [[['GAME.lib', 'game.LIB']], ['GAME.lib', 'game (2).LIB']],
    [[['GAME (2).lib'], ['GAME.lib'], ['GAME.lib']], ['GAME (2).lib', 'GAME.lib', 'GAME (3).lib']],
    [[['README'], ['README']], ['README', 'README (2)']],
    [[['.hidden'], ['.hidden']], ['.hidden', '.hidden (2)']],
    [[['v1.2/GAME'], ['v1.2/GAME']], ['v1.2/GAME', 'v1.2/GAME (2)']],
    [[['a.tar.lib'], ['a.tar.lib']], ['a.tar.lib', 'a.tar (2).lib']],
    // é composed, then decomposed: one name to a system that composes
    [[['caf\u00e9.lib'], ['cafe\u0301.lib']], ['caf\u00e9.lib', 'cafe\u0301 (2).lib']],
    // case folded fully: the final and the medial sigma, the dotless i
    [[['οδος.lib'], ['οδοσ.lib'], ['ΟΔΟΣ.lib']], ['οδος.lib', 'οδοσ (2).lib', 'ΟΔΟΣ (3).lib']],
    [[['ıd.lib'], ['ID.lib']], ['ıd.lib', 'ID (2).lib']],
    // a file and a folder of one name: the later one takes a number
    [[['data'], ['data/x.lib', 'data/y.lib']], ['data', 'data (2)/x.lib', 'data (2)/y.lib']],
    [[['d/data/x.lib'], ['D/DATA']], ['d/data/x.lib', 'D/DATA (2)']],
    [[['a/b', 'a/b (2)'], ['A/B/c.lib']], ['a/b', 'a/b (2)', 'A/B (3)/c.lib']],
  ];
  for (const [picks, names] of rows) {
    const book = newbook(), given = [];
    picks.forEach((paths, i) => given.push(...admit(book, paths.map(p => entry(p, 16 + i))).fresh));
    assert.deepEqual(given.map(e => e.name), names, JSON.stringify(picks));
    assert.equal(new Set(given.map(e => e.name.toLowerCase())).size, given.length);
  }
});

// a zip holds a name of up to 65,535 bytes: a longer path loses its first
// folders, then the end of its own name, but not its extension
test('a path longer than a zip holds is shortened', () => {
  const deep = ('日'.repeat(80) + '/').repeat(300) + 'GAME.lib', long = 'x'.repeat(70000) + '.lib';
  const names = admit(newbook(), [entry(deep), entry(long), entry(deep, 17), entry(long, 17)]).fresh.map(e => e.name);
  for (const name of names) assert.ok(Buffer.byteLength(name) <= 65535, `${Buffer.byteLength(name)} bytes`);
  assert.ok(deep.endsWith('/' + names[0]) && names[0].endsWith('/GAME.lib'), 'the first folders are not the ones left out');
  assert.deepEqual([names[1].slice(0, 3), names[1].slice(-8)], ['xxx', 'xxxx.lib']);
  assert.deepEqual([names[2], names[3].slice(-8)], [names[0].replace('GAME.lib', 'GAME (2).lib'), 'x (2).lib'.slice(-8)]);
});

test('a file already in the list is skipped, and said to be', () => {
  const book = newbook();
  const folder = () => ['d/A.lib', 'd/B.lib', 'd/C.lib'].map(p => entry(p));
  assert.equal(admit(book, folder()).fresh.length, 3);
  const again = admit(book, folder());
  assert.deepEqual([again.fresh.length, again.skipped.map(e => e.path)], [0, ['d/A.lib', 'd/B.lib', 'd/C.lib']]);
  // the same path, changed since (another size or date): a file of its own
  const changed = admit(book, [entry('d/A.lib', 17), entry('d/B.lib', 16, 2000)]);
  assert.deepEqual(changed.fresh.map(e => e.name), ['d/A (2).lib', 'd/B (2).lib']);
  // a file that could not be opened has no size: it is never taken for another
  const failed = admit(book, [{ file: null, path: 'd/C.lib' }, { file: null, path: 'd/C.lib' }]);
  assert.deepEqual(failed.fresh.map(e => e.name), ['d/C (2).lib', 'd/C (3).lib']);
  // a new list (after Clear) has its own book
  assert.equal(admit(newbook(), folder()).fresh[0].name, 'd/A.lib');
});

test('numbered and basename', () => {
  assert.equal(numbered('x/y.z/w', 4), 'x/y.z/w (4)');
  assert.equal(basename('disk02/GAME (2).lib'), 'GAME (2).lib');
  assert.equal(basename('GAME.lib'), 'GAME.lib');
});

// ---- the zip

async function collect(stream) {
  const parts = [];
  for await (const part of stream) parts.push(part);
  return Buffer.concat(parts);
}
const member = (name, date, ...pieces) => ({ name, date, pieces: (async function* () { yield* pieces; })() });

// what Python's zipfile reads in a zip: each member's name, date, size and
// whether its CRC holds; the count when there are many; null without python3
function python(path) {
  const script = `import sys, zipfile, json
with zipfile.ZipFile(sys.argv[1]) as z:
    infos = z.infolist()
    bad = z.testzip()
    out = {"count": len(infos), "bad": bad}
    out["members"] = [[i.filename, list(i.date_time), i.file_size, z.read(i).hex()] for i in infos]
    print(json.dumps(out))`;
  const run = spawnSync('python3', ['-c', script, path], { encoding: 'utf8', maxBuffer: 1 << 26 });
  if (run.error) return null;
  assert.equal(run.status, 0, run.stderr);
  return JSON.parse(run.stdout);
}
function unziptest(path) {
  const run = spawnSync('unzip', ['-tqq', path], { encoding: 'utf8', maxBuffer: 1 << 26 });
  assert.equal(run.status, 0, `unzip -t: ${run.stdout}${run.stderr}`);
}

test('the CRC of the zip', () => {
  assert.equal(crc32(new TextEncoder().encode('123456789')), 0xcbf43926);
  assert.equal(crc32(new TextEncoder().encode('56789'), crc32(new TextEncoder().encode('1234'))), 0xcbf43926);
  assert.equal(crc32(new Uint8Array(0)), 0);
});

test('a date any file may have, brought into the years a zip holds', () => {
  const local = (...a) => new Date(...a).getTime();
  const rows = [
    // date in ms; the date and time a zip holds
    [local(2024, 5, 30, 13, 45, 58), [2024, 6, 30, 13, 45, 58]],
    [local(2024, 5, 30, 13, 45, 59), [2024, 6, 30, 13, 45, 58]],
    [0, [1980, 1, 1, 0, 0, 0]],
    [-86400000 * 365 * 30, [1980, 1, 1, 0, 0, 0]],
    [local(1979, 11, 31, 23, 59, 59), [1980, 1, 1, 0, 0, 0]],
    [local(1980, 0, 1, 0, 0, 0), [1980, 1, 1, 0, 0, 0]],
    [local(2099, 11, 31, 23, 59, 58), [2099, 12, 31, 23, 59, 58]],
    [local(2100, 0, 1, 0, 0, 0), [2100, 1, 1, 0, 0, 0]],
    [local(2200, 0, 1, 0, 0, 0), [2107, 12, 31, 23, 59, 58]],
    [8.64e15, [2107, 12, 31, 23, 59, 58]],
    [NaN, [1980, 1, 1, 0, 0, 0]],
  ];
  for (const [ms, want] of rows) {
    const { date, time } = dosdate(ms);
    const got = [(date >> 9) + 1980, (date >> 5) & 15, date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2];
    assert.deepEqual(got, want, String(new Date(ms)));
  }
});

test('members of any date, in UTF-8, their bytes as given', { skip: !has('python3') && 'python3 is not installed' },
  async () => {
    const path = join(work, 'dates.zip');
    writeFileSync(path, await collect(zipstream([
      member('at 0.lib', 0, Uint8Array.of(1, 2), Uint8Array.of(), Uint8Array.of(3)),
      member('d/2150.lib', new Date(2150, 0, 1).getTime(), Uint8Array.of(4)),
      member('日本/GAME (2).lib', new Date(2024, 1, 29, 10, 20, 30).getTime()),
    ])));
    assert.deepEqual(python(path), { count: 3, bad: null, members: [
      ['at 0.lib', [1980, 1, 1, 0, 0, 0], 3, '010203'],
      ['d/2150.lib', [2107, 12, 31, 23, 59, 58], 1, '04'],
      ['日本/GAME (2).lib', [2024, 2, 29, 10, 20, 30], 0, ''],
    ] });
    if (has('unzip')) unziptest(path);
  });

// what unzip makes of a zip when it unpacks it: the files it holds
function unzipped(path) {
  const into = join(work, 'out-' + basename(path));
  const run = spawnSync('unzip', ['-qo', path, '-d', into], { encoding: 'utf8' });
  assert.equal(run.status, 0, `unzip: ${run.stdout}${run.stderr}`);
  return readdirSync(into, { recursive: true }).filter(name => statSync(join(into, name)).isFile()).sort();
}

// the names the list gives, as the zip holds them: a file and a folder of
// one name both unpack
test('a zip of the list\'s names unpacks whole', { skip: !has('unzip') && 'unzip is not installed' }, async () => {
  const book = newbook(), names = [...admit(book, [entry('data'), entry('d/x.lib')]).fresh,
    ...admit(book, [entry('data/x.lib'), entry('D')]).fresh].map(e => e.name);
  const path = join(work, 'names.zip');
  writeFileSync(path, await collect(zipstream(names.map(name => member(name, 0, Uint8Array.of(1))))));
  assert.deepEqual(unzipped(path), names.slice().sort());
});

// a name's length is 16 bits: the longest is read back whole, and one
// byte more ends the zip with an error that names the file
test('the longest name a zip holds, and one byte more', async () => {
  const longest = 'd/' + 'x'.repeat(65529) + '.lib';
  const path = join(work, 'long.zip');
  writeFileSync(path, await collect(zipstream([member(longest, 0, Uint8Array.of(7))])));
  const read = python(path);
  if (read) assert.deepEqual(read.members.map(([name, , size]) => [name, size]), [[longest, 1]]);
  await assert.rejects(collect(zipstream([member('a', 0), member('日/' + longest, 0, Uint8Array.of(7))])),
    e => e instanceof RangeError && e.message.startsWith('x'.repeat(65529) + '.lib: ') && / 65539 bytes long/.test(e.message));
});

test('a few members: no ZIP64 record', async () => {
  const bytes = await collect(zipstream([member('a', 0, Uint8Array.of(1))]));
  assert.equal(bytes.indexOf(Buffer.from([0x50, 0x4b, 6, 6])), -1);
  assert.equal(bytes.length, 30 + 1 + 1 + 16 + 46 + 1 + 22);
});

test('a member that fails ends the zip with its error', async () => {
  const failing = { name: 'b', date: 0, pieces: (async function* () { yield Uint8Array.of(1); throw new Error('b changed'); })() };
  await assert.rejects(collect(zipstream([member('a', 0, Uint8Array.of(1)), failing])), /b changed/);
  await assert.rejects(collect(zipstream((async function* () { yield member('a', 0); throw new Error('no list'); })())),
    /no list/);
});

test('the zip is read only as fast as it is taken', async () => {
  let made = 0;
  const pieces = (async function* () { for (;;) { made++; yield new Uint8Array(1 << 20); } })();
  const reader = zipstream([{ name: 'endless', date: 0, pieces }]).getReader();
  for (let i = 0; i < 5; i++) await reader.read();
  await new Promise(done => setTimeout(done, 50));
  assert.ok(made <= 6, `${made} pieces made for 5 read`);
  await reader.cancel();
});
