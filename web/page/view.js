// What every part of the page shows with: its elements, a new element, and
// the status line.
import { put } from './words.js';

const byid = id => document.getElementById(id);

export const ui = {
  status: byid('status'),
  results: byid('results'),
  picker: byid('files'),
  folder: byid('folder'),
  zone: byid('zone'),
  clear: byid('clear'),
  attention: byid('attention'),
  said: byid('said'), // what a screen reader hears: a batch's start, its progress now and then, its tally
  meter: byid('meter'),
  undo: byid('undo'),
  filter: byid('filter'),
  only: byid('only'),
  zipall: byid('zipall'),
  moretools: byid('moretools'),
  language: byid('language'),
};

export function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

// what went wrong, in the words of whatever threw it
export const reason = e => (e && e.message ? e.message : e);

// words for the status line that a screen reader hears too: a key and its
// values, or words to be put into words ({ key, values })
export function tell(key, values) {
  if (typeof key === 'object') ({ key, values } = key);
  put(ui.status, key, values);
  put(ui.said, key, values);
}
