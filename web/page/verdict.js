// What the page makes of the program's result, with no page to show it
// in: the verdict's words for each kind of result, and the corrected
// file's bytes (cards.js draws them).
import { w } from './words.js';

const hex = bytes => Array.from(bytes, b => b.toString(16).toUpperCase().padStart(2, '0')).join(' ');

// the program's result in words: its kind and sentence, and the bytes changed
export function verdict(result) {
  if (result.kind === 'notlibrary') return { kind: 'refused', words: w('notlibrary') };
  if (result.kind === 'right') return { kind: 'right', words: w('alreadyright', { crc: result.truecrc }) };
  const words = result.stored === result.truecrc ? w('halfbyte', { crc: result.truecrc })
    : w('crccorrected', { was: result.stored, now: result.truecrc });
  // (an offset as the program writes it, without a separator of thousands)
  return { kind: 'corrected', words,
    changed: w('atbyte', { at: String(result.at), before: hex(result.before), after: hex(result.after) }) };
}

// a corrected file as it downloads: the head as the program left it, and
// the rest of the file as it is, after the head as read
export const corrected = (file, judged) =>
  new Blob([judged.after, file.slice(judged.head.length)], { type: 'application/octet-stream' });
