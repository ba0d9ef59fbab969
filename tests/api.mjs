// The JavaScript API, vexsum.mjs's check, under node:test: each kind, the
// bytes changed, the file's name, ready(), each error and its code, bytes
// from another realm, and the input untouched; with the sample maker, the
// largest object.
// usage: node api.mjs PATH/TO/vexsum.mjs [MKLIB]
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import vm from 'node:vm';

const url = pathToFileURL(resolve(process.argv[2])).href;
const { check, ready, CheckError, largestspan } = await import(url);
const hex = s => Uint8Array.from(s.match(/../g), h => parseInt(h, 16));
const banner = 'vexsum v' + process.env.VERSION + ' by Zarvik';

// check on a copy of the bytes, which must come back as they went in
async function checked(bytes, ...rest) {
  const kept = Uint8Array.from(new Uint8Array(bytes.buffer || bytes, bytes.byteOffset, bytes.byteLength));
  const r = await check(bytes, ...rest);
  assert.deepEqual(new Uint8Array(bytes.buffer || bytes, bytes.byteOffset, bytes.byteLength), kept, 'the input changed');
  return r;
}

const rows = [
  // name, bytes before, kind, stored, true CRC, at, before, after, bytes after
  ['odd', '4B414C4D49522D58402BA00000000000', 'corrected', '0000', '737A', 13, '000000', 'A03707',
    '4B414C4D49522D58402BA00000A03707'],
  ['odd, stored 1234', '4B414C4D49522D58402BA00000402301', 'corrected', '1234', '737A', 13, '402301', 'A03707',
    '4B414C4D49522D58402BA00000A03707'],
  ['pad bit set', '4B414C4D49522D58402BA00000A037F7', 'corrected', '737A', '737A', 15, 'F7', '07',
    '4B414C4D49522D58402BA00000A03707'],
  ['data after', '4B414C4D49522D58402BB00000210000FF99', 'corrected', '0000', '5117', 14, '0000', '1751',
    '4B414C4D49522D58402BB00000211751FF99'],
  ['already right', '4B414C4D49522D58402BB00000211751', 'right', '5117', '5117', null, null, null,
    '4B414C4D49522D58402BB00000211751'],
  ['no header', '5B414C4D49522D58402BA00000000000', 'notlibrary', null, null, null, null, null,
    '5B414C4D49522D58402BA00000000000'],
];
for (const [name, before, kind, stored, truecrc, at, was, now, after] of rows) {
  test(name, async () => {
    const r = await checked(hex(before));
    assert.deepEqual({ kind: r.kind, stored: r.stored, truecrc: r.truecrc, at: r.at },
                     { kind, stored, truecrc, at });
    assert.deepEqual(r.before, was && hex(was));
    assert.deepEqual(r.after, now && hex(now));
    assert.deepEqual(r.bytes, hex(after));
    assert.equal(r.lines[0], banner);
    assert.deepEqual(r.lines.slice(1), kind === 'notlibrary' ? ['Not a library object, ignoring CRC fill.']
                                                             : [`\tLibrary CRC:\t${stored}`, `\tTrue CRC:\t${truecrc}`]);
  });
}

test('an empty file is no library object', async () => {
  assert.equal((await checked(new Uint8Array(0))).kind, 'notlibrary');
});

test('a Buffer, an ArrayBuffer and a view into a larger buffer', async () => {
  const odd = '4B414C4D49522D58402BA00000000000';
  assert.equal((await checked(Buffer.from(odd, 'hex'))).truecrc, '737A');
  assert.equal((await checked(hex(odd).buffer)).truecrc, '737A');
  const around = hex('FFFF' + odd + 'EEEE');
  const r = await checked(around.subarray(2, 2 + 16));
  assert.deepEqual(r.bytes, hex('4B414C4D49522D58402BA00000A03707'));
});

test('the program runs on the file given, under its name', async () => {
  // any name, an option's too, is the file's, and the run the same
  const odd = hex('4B414C4D49522D58402BA00000000000'), plain = await checked(odd);
  for (const name of ['mine.lib', '-v', 'even-日本.lib'])
    assert.deepEqual(await checked(odd, name), plain, name);
});

test('a bad input or name is a TypeError that says why, with Node\'s code', async () => {
  const odd = hex('4B414C4D49522D58402BA00000000000');
  const value = 'ERR_INVALID_ARG_VALUE', type = 'ERR_INVALID_ARG_TYPE';
  for (const [name, why, code] of [['a/b.lib', 'it holds a slash', value], ['', 'names no file', value],
    ['..', 'names no file', value], ['a\0b', 'NUL', value], ['a\uD800.lib', 'lone surrogate', value],
    ['\uDC00', 'lone surrogate', value], [7, 'not a string', type], [null, 'not a string', type]])
    await assert.rejects(check(odd, name), e => e instanceof TypeError && !e.lines && e.code === code &&
      e.message.startsWith('the program cannot take a file of that name: ') && e.message.includes(why), String(name));
  assert.equal((await checked(odd, 'é'.repeat(127) + 'a')).kind, 'corrected');
  assert.equal((await checked(odd, '\u{1F600}.lib')).kind, 'corrected');
  // what it takes, every typed array and DataView; and what it was given
  for (const [input, given] of [['4B414C4D', 'a string'], [16, 'a number'], [[0x4B], 'an Array'],
    [{ byteLength: 16 }, 'an Object'], [null, 'null'], [undefined, 'undefined'], [new Blob([odd]), 'a Blob']])
    await assert.rejects(check(input), e => e instanceof TypeError && !(e instanceof CheckError) && e.code === type &&
      !e.lines && /typed array.*DataView.*ArrayBuffer.*SharedArrayBuffer/.test(e.message) &&
      e.message.endsWith(`; it was given ${given}`), given);
});

// a buffer transferred elsewhere (to a worker, by structuredClone) leaves
// an empty shell behind, and its views with it
test('a detached buffer, or a view of one: ERR_INVALID_ARG_TYPE', async () => {
  const detached = buffer => {
    structuredClone(buffer, { transfer: [buffer] });
    return buffer;
  };
  const buffer = () => new ArrayBuffer(16);
  const viewof = (make, b = buffer()) => {
    const view = make(b);
    detached(b);
    return view;
  };
  for (const [input, given] of [[detached(buffer()), 'a detached ArrayBuffer'],
    [viewof(b => new Uint8Array(b, 2, 8)), 'a view of a detached ArrayBuffer'],
    [viewof(b => new Float64Array(b)), 'a view of a detached ArrayBuffer'],
    [viewof(b => new DataView(b, 4)), 'a view of a detached ArrayBuffer']])
    await assert.rejects(check(input), e => e instanceof TypeError && e.code === 'ERR_INVALID_ARG_TYPE' &&
      e.message.endsWith(`; it was given ${given}`), `${given}: ${input.constructor.name}`);
});

// an iframe's or a vm context's buffers are not this realm's ArrayBuffer
test('bytes from another realm', async () => {
  const odd = '[0x4B,0x41,0x4C,0x4D,0x49,0x52,0x2D,0x58,0x40,0x2B,0xA0,0,0,0,0,0]';
  const other = vm.createContext({});
  for (const make of [`new Uint8Array(${odd}).buffer`, `new Uint8Array(${odd})`, `new DataView(new Uint8Array(${odd}).buffer)`,
                      `(() => { const s = new SharedArrayBuffer(16); new Uint8Array(s).set(${odd}); return s; })()`]) {
    const input = vm.runInContext(make, other);
    assert.ok(!(input instanceof ArrayBuffer) && !(input instanceof Uint8Array), make);
    const r = await checked(input);
    assert.deepEqual([r.kind, r.truecrc, r.bytes], ['corrected', '737A', hex('4B414C4D49522D58402BA00000A03707')], make);
  }
});

test('ready(), and after it a call at once, with no turn to wait', async () => {
  assert.equal(await ready(), undefined);
  let done = false;
  check(hex('4B414C4D49522D58402BA00000000000')).then(() => { done = true; });
  await null; // one turn: a call that waited for another would not be done
  assert.ok(done, 'the call waited');
  assert.equal(largestspan, 524299);
});

// A fresh copy of the module (its own program), with WebAssembly's compile
// and instantiate as given while it is used: the program's failures, and the engine's
let copies = 0;
async function fresh({ compile = WebAssembly.compile, instantiate = WebAssembly.instantiate }, use) {
  const kept = { compile: WebAssembly.compile, instantiate: WebAssembly.instantiate };
  Object.assign(WebAssembly, { compile, instantiate });
  try {
    await use(await import(`${url}?${++copies}`));
  } finally {
    Object.assign(WebAssembly, kept);
  }
}
const failure = (code, message, lines) => e => {
  assert.ok(e instanceof Error && e.name === 'CheckError' && e.code === code, `${e.name} ${e.code}: ${e.message}`);
  assert.match(e.message, message);
  assert.doesNotMatch(e.message, /ASSERTIONS|-s[A-Z_]{4}|[Bb]uild with/, 'a build hint');
  assert.deepEqual(e.lines, lines);
  return true;
};

// the policy's refusal as each engine words it: Node's own, for real, in a
// context without WebAssembly's code generation; Chromium's and Firefox's
test('WebAssembly refused by the page\'s policy: ERR_VEXSUM_CSP, naming the source', async () => {
  const nowasm = vm.runInContext('b => WebAssembly.compile(b)', vm.createContext({}, { codeGeneration: { wasm: false } }));
  const refusal = message => () => Promise.reject(new WebAssembly.CompileError(message));
  for (const compile of [nowasm,
    refusal("WebAssembly.compile(): Refused to compile or instantiate WebAssembly module because 'unsafe-eval' is not " +
            "an allowed source of script in the following Content Security Policy directive: \"script-src 'self'\""),
    refusal('call to WebAssembly.compile() blocked by CSP')]) {
    await fresh({ compile }, async copy => {
      const refused = failure('ERR_VEXSUM_CSP', /Content-Security-Policy.*'wasm-unsafe-eval' in script-src/, []);
      await assert.rejects(copy.ready(), refused);
      await assert.rejects(copy.check(new Uint8Array(0)), refused);
      await assert.rejects(copy.check(new Uint8Array(0)), e => e instanceof copy.CheckError);
    });
  }
});

test('a program that cannot start: ERR_VEXSUM_START, and a later call tries again', async () => {
  let fails = true;
  const real = WebAssembly.instantiate;
  const instantiate = (...args) => (fails ? Promise.reject(new RangeError('WebAssembly.instantiate(): Out of memory'))
                                          : real(...args));
  await fresh({ instantiate }, async copy => {
    await assert.rejects(copy.check(new Uint8Array(0)), failure('ERR_VEXSUM_START', /could not start: .*Out of memory/, []));
    fails = false;
    assert.equal((await copy.check(new Uint8Array(0))).kind, 'notlibrary');
  });
});

// the program's output as the runtime hands it over (its write), refused
// or broken from the moment broken() says so: wrong(fd) gives the error
// number of a refused write, or undefined for a write that goes through
function breakable(wrong) {
  let on = false;
  const real = WebAssembly.instantiate;
  const instantiate = (module, imports) => {
    for (const funcs of Object.values(imports))
      for (const [name, f] of Object.entries(funcs))
        if (f.name === '_fd_write') funcs[name] = (fd, ...rest) => (on ? wrong(fd) : undefined) ?? f(fd, ...rest);
    return real(module, imports);
  };
  return { instantiate, broken: is => { on = is; } };
}

test('a standard output that fails: ERR_VEXSUM_FAILED with the program\'s reason and lines', async () => {
  const eio = 29, output = breakable(fd => (fd === 1 ? eio : undefined));
  await fresh(output, async copy => {
    await copy.ready();
    output.broken(true);
    await assert.rejects(copy.check(hex('4B414C4D49522D58402BA00000000000')),
      failure('ERR_VEXSUM_FAILED', /^standard output: I\/O error$/, [banner, 'standard output: I/O error']));
    output.broken(false);
    assert.equal((await copy.check(hex('4B414C4D49522D58402BA00000000000'))).truecrc, '737A');
  });
});

test('a program stopped part way: ERR_VEXSUM_STOPPED, and the next call starts afresh', async () => {
  const trap = breakable(() => { throw new WebAssembly.RuntimeError('unreachable'); });
  await fresh(trap, async copy => {
    await copy.ready();
    trap.broken(true);
    await assert.rejects(copy.check(hex('4B414C4D49522D58402BA00000000000')),
      failure('ERR_VEXSUM_STOPPED', /^the program stopped: unreachable$/, []));
    trap.broken(false);
    assert.equal((await copy.check(hex('4B414C4D49522D58402BA00000000000'))).truecrc, '737A');
  });
});

// a name past a file system's 255 bytes (90 CJK characters are 270), as
// Windows and macOS allow: the same result and lines as any other name
test('a name longer than 255 bytes', async () => {
  const odd = hex('4B414C4D49522D58402BA00000000000'), text = hex('00112233');
  for (const name of ['日'.repeat(90) + '.lib', 'x'.repeat(252) + '.lib', 'é'.repeat(128)]) {
    const r = await checked(odd, name), plain = await checked(odd, 'short.lib');
    assert.deepEqual([r.kind, r.truecrc, r.bytes], [plain.kind, plain.truecrc, plain.bytes], name);
    assert.deepEqual(r.lines, plain.lines.map(line => line.split('short.lib').join(name)), name);
    const refused = await checked(text, name), refusedplain = await checked(text, 'short.lib');
    assert.deepEqual(refused.lines, refusedplain.lines.map(line => line.split('short.lib').join(name)), name);
  }
});

// the program holds its arguments on its stack: a name is taken up to
// 65,535 bytes in UTF-8, far past any file system's; one longer is refused
// at once, however long
test('the longest name, and one byte more', async () => {
  const odd = hex('4B414C4D49522D58402BA00000000000'), plain = await checked(odd, 'short.lib');
  for (const name of ['x'.repeat(65531) + '.lib', '日'.repeat(21843) + '.lib']) {
    const r = await checked(odd, name);
    assert.deepEqual([r.kind, r.bytes], [plain.kind, plain.bytes], name.length);
    assert.deepEqual(r.lines, plain.lines.map(line => line.split('short.lib').join(name)), name.length);
  }
  for (const name of ['x'.repeat(65532) + '.lib', '日'.repeat(21844) + '.lib', 'x'.repeat(6e6)])
    await assert.rejects(check(odd, name), e => e instanceof TypeError && e.code === 'ERR_INVALID_ARG_VALUE' &&
      e.message === 'the program cannot take a file of that name: it is longer than 65,535 bytes in UTF-8', name.length);
});

test('a SharedArrayBuffer, and a view into one', async () => {
  const shared = new SharedArrayBuffer(16);
  new Uint8Array(shared).set(hex('4B414C4D49522D58402BA00000000000'));
  assert.equal((await checked(shared)).truecrc, '737A');
  const r = await checked(new Uint8Array(shared, 10, 6));
  assert.equal(r.kind, 'notlibrary');
});

test('the input is read at the call: a change after it is not seen', async () => {
  const bytes = hex('4B414C4D49522D58402BA00000000000');
  const pending = check(bytes);
  bytes.fill(0);
  assert.deepEqual((await pending).bytes, hex('4B414C4D49522D58402BA00000A03707'));
});

// bytes that change while the program runs (a SharedArrayBuffer that
// another thread writes): the program's own output changes them here, at
// a moment no timing can miss. The result is of the bytes at the call.
test('the input changed during the run: the result is the bytes as they were', async () => {
  const shared = new SharedArrayBuffer(16), input = new Uint8Array(shared);
  input.set(hex('4B414C4D49522D58402BA00000000000'));
  const writer = breakable(() => {
    input.fill(0x5B, 0, 1);
    input.fill(0xEE, 12);
  });
  await fresh(writer, async copy => {
    await copy.ready();
    writer.broken(true);
    const r = await copy.check(shared);
    assert.deepEqual([r.kind, r.at, r.bytes], ['corrected', 13, hex('4B414C4D49522D58402BA00000A03707')]);
    assert.equal(input[0], 0x5B, 'the program did not write');
  });
});

// each call starts from the program's first state, however the last ended
// and however many wait: every row at once, three times over, in one queue
test('calls at once, each as if alone', async () => {
  const all = await Promise.all([...rows, ...rows, ...rows].map(([, before]) => checked(hex(before))));
  all.forEach((r, i) => {
    const [name, , kind, stored, truecrc, , , , after] = rows[i % rows.length];
    assert.deepEqual([r.kind, r.stored, r.truecrc, r.bytes, r.lines.length], [kind, stored, truecrc, hex(after),
      kind === 'notlibrary' ? 2 : 3], name);
  });
});

// the program reads the object's span and one byte more: the rest of a
// longer file comes back as it was, after the corrected object
test('a file longer than an object can span', async () => {
  const bytes = new Uint8Array(600000).fill(0x5A);
  bytes.set(hex('4B414C4D49522D58402BA00000000000'));
  const r = await checked(bytes);
  assert.deepEqual([r.kind, r.at, r.bytes.length], ['corrected', 13, 600000]);
  assert.deepEqual(r.bytes.subarray(0, 16), hex('4B414C4D49522D58402BA00000A03707'));
  assert.ok(r.bytes.subarray(16).every(b => b === 0x5A), 'the rest of the file changed');
});

// a run that exits leaves its frames on the program's stack, and each
// takes the name there: 20,000 runs with the longest name would fill its
// 5 MB many times over unless each starts with the stack as it was
test('20,000 runs in a row, the last as the first', async () => {
  const odd = hex('4B414C4D49522D58402BA00000000000'), name = 'x'.repeat(251) + '.lib';
  const first = await checked(odd, name);
  let last;
  for (let i = 0; i < 20000; i++) last = await check(odd, name);
  assert.deepEqual([last.kind, last.truecrc, last.bytes, last.lines], [first.kind, first.truecrc, first.bytes, first.lines]);
});

// the largest object whose field ends mid-byte, its pad half-byte set and
// one byte of data after it: the program must be handed that byte too, or
// it takes the object for the file's end and clears the pad
test('the largest object, with data after it', { skip: !process.argv[3] && 'no sample maker given' }, async () => {
  const made = execFileSync(process.argv[3], ['-', '0000'], { input: '0'.repeat(1048565), maxBuffer: 1 << 21 });
  assert.equal(made.length, 524298);
  const bytes = new Uint8Array(made.length + 1);
  bytes.set(made);
  bytes[made.length - 1] |= 0xF0;
  bytes[made.length] = 0x99;
  const r = await checked(bytes);
  assert.deepEqual([r.kind, r.stored, r.bytes.length], ['corrected', '0000', 524299]);
  assert.deepEqual([r.bytes[524297] >> 4, r.bytes[524298]], [0xF, 0x99], 'the pad or the data after it changed');
});
