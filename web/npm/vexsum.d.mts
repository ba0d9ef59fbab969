// The types of vexsum.mjs: check() runs the vexsum console program on the
// bytes of a file and says what it did; the input is never changed.

/** What every result holds, whatever its kind. */
interface Ran {
  /** The whole file after the run: a copy of the input with the changed bytes in it. */
  bytes: Uint8Array;
  /** What the program printed, standard error and output in the order written. */
  lines: string[];
}

/**
 * The CRC field was filled: it held another CRC, or the unused half byte
 * after it was not 0 (then `stored === truecrc`).
 * @example
 * ```ts
 * const r = await check(bytes);
 * if (r.kind === 'corrected') console.log(`${r.stored} → ${r.truecrc} at byte ${r.at}`);
 * ```
 */
export interface Corrected extends Ran {
  kind: 'corrected';
  /** The CRC the file held, as the program prints it ("0000" to "FFFF"). */
  stored: string;
  /** The CRC the object calls for, as the program prints it. */
  truecrc: string;
  /** The offset of the first byte changed. */
  at: number;
  /** The bytes from `at` to the last byte changed, as they were. */
  before: Uint8Array;
  /** The same bytes as they are in `bytes`. */
  after: Uint8Array;
}

/**
 * The CRC was already right: nothing changed.
 * @example
 * ```ts
 * const r = await check(bytes);
 * if (r.kind === 'right') console.log(`already ${r.truecrc}`);
 * ```
 */
export interface Right extends Ran {
  kind: 'right';
  /** The CRC the file holds, equal to `truecrc`. */
  stored: string;
  /** The CRC the object calls for. */
  truecrc: string;
  at: null;
  before: null;
  after: null;
}

/**
 * No library object: the file is left as it was.
 * @example
 * ```ts
 * const r = await check(bytes);
 * if (r.kind === 'notlibrary') console.log(r.lines.at(-1));
 * ```
 */
export interface NotLibrary extends Ran {
  kind: 'notlibrary';
  stored: null;
  truecrc: null;
  at: null;
  before: null;
  after: null;
}

/**
 * What the program did with the file, told apart by `kind`: each kind has
 * the fields that it always has, not null.
 * @example
 * ```ts
 * const r: Result = await check(bytes, 'game.lib');
 * switch (r.kind) {
 *   case 'corrected': await writeFile('game.lib', r.bytes); break;
 *   case 'right': break;
 *   case 'notlibrary': console.error(r.lines.at(-1)); break;
 * }
 * ```
 */
export type Result = Corrected | Right | NotLibrary;

/**
 * What a {@link CheckError} is about:
 * - `ERR_VEXSUM_FAILED`: the program failed on the file (its reason is the message);
 * - `ERR_VEXSUM_STOPPED`: the program stopped part way (the next call starts it afresh);
 * - `ERR_VEXSUM_CSP`: the page's Content-Security-Policy refuses WebAssembly;
 * - `ERR_VEXSUM_START`: the program could not start for another reason.
 */
export type CheckErrorCode = 'ERR_VEXSUM_FAILED' | 'ERR_VEXSUM_STOPPED' | 'ERR_VEXSUM_CSP' | 'ERR_VEXSUM_START';

/**
 * The `code` of the TypeError that a bad argument rejects with, as Node's own:
 * - `ERR_INVALID_ARG_TYPE`: bytes of another type (or a detached buffer), or a name that is not a string;
 * - `ERR_INVALID_ARG_VALUE`: a name that is no file's own (see {@link check}).
 * @example
 * ```ts
 * try {
 *   await check(bytes, name);
 * } catch (e) {
 *   if (e instanceof TypeError && (e as TypeError & { code: ArgErrorCode }).code === 'ERR_INVALID_ARG_VALUE') askagain();
 * }
 * ```
 */
export type ArgErrorCode = 'ERR_INVALID_ARG_TYPE' | 'ERR_INVALID_ARG_VALUE';

/**
 * A failure of the program or of the engine, with a stable `code` and what
 * the program printed.
 * @example
 * ```ts
 * try {
 *   await check(bytes);
 * } catch (e) {
 *   if (e instanceof CheckError && e.code === 'ERR_VEXSUM_CSP') showhelp(e.message);
 *   else throw e;
 * }
 * ```
 */
export class CheckError extends Error {
  private constructor();
  readonly name: 'CheckError';
  /** Which failure: stable from version to version. */
  readonly code: CheckErrorCode;
  /** What the program printed before it failed; empty when it did not run. */
  readonly lines: string[];
}

/**
 * Resolves once the program is compiled and started, so that the first
 * {@link check} does not wait for that; rejects with a
 * {@link CheckError} when it cannot start. Calling it again is free.
 * @example
 * ```ts
 * await ready();   // at start-up, before any file
 * ```
 */
export function ready(): Promise<void>;

/**
 * How many bytes of a file the program reads at most: the largest object
 * and one byte more (524,299). The rest of a longer file comes back as it was.
 * @example
 * ```ts
 * const head = await file.slice(0, largestspan).arrayBuffer();
 * ```
 */
export const largestspan: number;

/**
 * Runs the program on a file of these bytes, named `name` (shown in its
 * lines; a file's own name, not a path, of at most 65,535 bytes in UTF-8:
 * default "file.lib"). The bytes are copied at the call and never changed.
 * Once the program is ready the call runs at once. Rejects with a TypeError
 * whose `code` is an {@link ArgErrorCode}, and with a {@link CheckError} for
 * any failure of the program or the engine.
 * @example
 * ```ts
 * const r = await check(await readFile('game.lib'), 'game.lib');
 * if (r.kind === 'corrected') await writeFile('game.lib', r.bytes);
 * ```
 */
export function check(bytes: ArrayBufferLike | ArrayBufferView, name?: string): Promise<Result>;
