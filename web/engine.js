// The one place that runs the console program on bytes and says what
// happened, in the page (web/page/page.js) and in scripts (vexsum.mjs).
// The program's compiled code is the module vexsum-program and its
// WebAssembly's bytes vexsum-wasm, which the build names; the program's own
// lines are the source of truth, read here and nowhere else. Its file is
// bytes in its own memory (libobj/memory.cpp): no file system between.
import createVexsum from 'vexsum-program';
import wasmBinary from 'vexsum-wasm';

// as much of a file as an object can span, header included, and one byte
// more, which tells the program whether data follows the object: all that
// it reads (libobj/memory.cpp holds as much; the page reads no more of a file)
export const largestspan = 524298 + 1;

// A failure of the program or of the engine: code says which, lines what
// the program printed (none when it did not run).
export class CheckError extends Error {
  constructor(code, message, lines = []) {
    super(message);
    this.name = 'CheckError';
    this.code = code;
    this.lines = lines;
  }
}

// a bad argument, as Node words one: a TypeError with Node's code
const argerror = (code, message) => Object.assign(new TypeError(message), { code });

// a WebAssembly that a page's Content-Security-Policy refuses: Chromium
// names the policy, Firefox says CSP, Node (no code generation) the embedder
const refused = e => e && e.name === 'CompileError' &&
  /Content.Security.Policy|\bCSP\b|unsafe-eval|disallowed by embedder/i.test(String(e.message));

const startfailure = e => (e instanceof CheckError ? e : refused(e)
  ? new CheckError('ERR_VEXSUM_CSP', "the page's Content-Security-Policy refuses WebAssembly: allow it with " +
      "'wasm-unsafe-eval' in script-src ('unsafe-eval' in a browser without it)")
  : new CheckError('ERR_VEXSUM_START', `the program could not start: ${e && e.message ? e.message : e}`));

// The program, compiled once and started once, then kept: every run starts
// from its first state. A run changes only the program's data and heap (the
// file's bytes are given afresh) and its stack pointer, so those, and only
// those, are put back before each: the memory up to the heap's end, but for
// the stack and the file's bytes, wherever the link put them. Emscripten's
// own API gives where they lie (the stack's ends and sbrk). An exit ends
// that run only: the runtime is kept alive. A run that stops the program
// (a trap) has a new one started for the next.
let compiled = null;
let starting = null;
let program = null;

async function start() {
  try {
    if (typeof WebAssembly !== 'object') throw new Error('this JavaScript has no WebAssembly');
    compiled = compiled || WebAssembly.compile(wasmBinary).catch(e => {
      compiled = null;
      throw e;
    });
    return await made(await compiled);
  } catch (e) {
    throw startfailure(e);
  }
}

// the program started from the compiled module, its state noted, and run once
async function made(module) {
  const p = { lines: [] };
  let failed;
  const failure = new Promise((_, reject) => { failed = reject; });
  p.vexsum = await Promise.race([failure, createVexsum({
    print: line => p.lines.push(line),
    printErr: line => p.lines.push(line),
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then(instance => receive(instance, module), failed);
      return {};
    },
  })]);
  const v = p.vexsum, memory = v.HEAPU8;
  p.file = v._filebytes(0);
  const left = [[v._emscripten_stack_get_end(), v._emscripten_stack_get_base()], [p.file, p.file + largestspan]];
  p.data = [];
  let at = 0;
  for (const [from, to] of left.sort((a, b) => a[0] - b[0])) {
    if (from > at) p.data.push([at, memory.slice(at, from)]);
    at = Math.max(at, to);
  }
  p.data.push([at, memory.slice(at, v._sbrk(0))]);
  p.stack = v.stackSave();
  // one run on nothing, so that the program's first file finds its code
  // compiled to the end (the engine compiles each function at its first
  // call), and that a program that cannot run says so now
  const first = run(p, new Uint8Array(0), 'file.lib');
  if (first.status !== 0) throw new Error(`its first run failed: ${first.lines.join(' / ')}`);
  return p;
}

function reset(p) {
  const memory = p.vexsum.HEAPU8;
  for (const [at, bytes] of p.data) memory.set(bytes, at);
  p.vexsum.stackRestore(p.stack);
}

// ready(): a promise that resolves once the program is compiled and
// started, so that the first check does not wait for that
function started() {
  starting = starting || start().then(p => (program = p), e => {
    starting = null;
    throw e;
  });
  return starting;
}
export const ready = () => started().then(() => {});

// one run of the program on a file of these bytes, named name: its status,
// its lines, and where it wrote (from..to-1) and what
function run(p, head, name) {
  const v = p.vexsum;
  reset(p);
  v.HEAPU8.set(head, v._filebytes(head.length));
  const lines = p.lines = [];
  let status;
  try {
    status = v.callMain([name]);
  } catch (e) {
    program = starting = null;
    throw new CheckError('ERR_VEXSUM_STOPPED', `the program stopped: ${e && e.message ? e.message : e}`, lines);
  }
  const from = v._wrotefrom(), to = v._wroteto();
  return { status, lines, from, wrote: v.HEAPU8.slice(p.file + from, p.file + to) };
}

// the longest name taken, in UTF-8: longer than any file system's, and far
// within what the program's stack, which holds its arguments, has room for
const longestname = 65535;

// what a name must be to be a file's in the program's one folder
function badname(name) {
  if (name === '' || name === '.' || name === '..') return `"${name}" names no file`;
  if (name.includes('/')) return 'it holds a slash (a file\'s own name, not a path)';
  if (name.includes('\0')) return 'it holds a NUL character';
  if (/\p{Cs}/u.test(name)) return 'it holds a lone surrogate (half of a character)';
  if (name.length > longestname || new TextEncoder().encode(name).length > longestname)
    return `it is longer than ${longestname.toLocaleString('en')} bytes in UTF-8`;
  return null;
}

// what an argument of the wrong type is, in a few words
const tag = x => Object.prototype.toString.call(x).slice(8, -1);
function received(x) {
  if (x === null || x === undefined) return String(x);
  const what = typeof x === 'object' || typeof x === 'function' ? tag(x) : typeof x;
  return `${/^[aeiou]/i.test(what) ? 'an' : 'a'} ${what}`;
}

const accepted = 'check takes the bytes of a file: a typed array (a Buffer too), a DataView, an ArrayBuffer or a ' +
  'SharedArrayBuffer';

// the input's bytes, copied: buffers and views from another realm (an
// iframe, a vm context) too, by their tag rather than instanceof. The copy
// is taken first, so that a SharedArrayBuffer that another thread writes
// is checked and returned as one and the same bytes.
function bytesof(input) {
  const view = ArrayBuffer.isView(input);
  if (!view && tag(input) !== 'ArrayBuffer' && tag(input) !== 'SharedArrayBuffer')
    throw argerror('ERR_INVALID_ARG_TYPE', `${accepted}; it was given ${received(input)}`);
  try {
    return (view ? new Uint8Array(input.buffer, input.byteOffset, input.byteLength) : new Uint8Array(input)).slice();
  } catch {
    // (the one way a buffer or a view of one cannot be read, or a
    // DataView's offset: the buffer was transferred elsewhere)
    throw argerror('ERR_INVALID_ARG_TYPE', `${accepted}; it was given ${view ? 'a view of ' : ''}a detached ArrayBuffer`);
  }
}

// check(bytes, name): what the program does with a file of these bytes,
// named name (which its lines show); the input is copied at the call and
// never touched. kind is 'corrected', 'right' or 'notlibrary'; stored and
// truecrc are the CRCs as the program prints them; at, before and after
// the bytes changed (null when none); bytes the whole file after the run
// (the copy, with the changed bytes in it); lines what the program printed,
// standard error and output in the order written. A bad input or name
// rejects with a TypeError whose code is Node's; any failure of the program
// or the engine with a CheckError. Once the program is ready the call runs
// at once; before, it holds its copy of the input until then.
export async function check(input, name = 'file.lib') {
  const bytes = bytesof(input);
  if (typeof name !== 'string')
    throw argerror('ERR_INVALID_ARG_TYPE',
      `the program cannot take a file of that name: it is not a string but ${received(name)}`);
  const why = badname(name);
  if (why) throw argerror('ERR_INVALID_ARG_VALUE', `the program cannot take a file of that name: ${why}`);
  const { status, lines, from, wrote } = run(program || await started(), bytes.subarray(0, largestspan), name);
  if (status !== 0) {
    const last = lines.length > 1 ? lines[lines.length - 1] : `the program failed with status ${status}`;
    throw new CheckError('ERR_VEXSUM_FAILED', last.startsWith(name + ': ') ? last.slice(name.length + 2) : last, lines);
  }
  const value = label => (lines.map(line => line.split('\t')).find(f => f[1] === label) || [])[2] || null;
  const stored = value('Library CRC:'), truecrc = value('True CRC:');
  // the first and last byte that the run changed, within what it wrote
  let first = 0, last = wrote.length - 1;
  while (first < wrote.length && wrote[first] === bytes[from + first]) first++;
  while (last >= first && wrote[last] === bytes[from + last]) last--;
  const same = first > last;
  const kind = !truecrc ? 'notlibrary' : same ? 'right' : 'corrected';
  const before = same ? null : bytes.slice(from + first, from + last + 1), after = same ? null : wrote.slice(first, last + 1);
  if (after) bytes.set(after, from + first);
  return { kind, stored, truecrc, bytes, lines, at: same ? null : from + first, before, after };
}
