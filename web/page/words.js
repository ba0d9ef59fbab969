// The page's words, in the person's language: each a key in a table per
// language (words/LANG.json, LANG a language and maybe its region),
// English inside the page, another loaded only when chosen (its classic
// script, words-LANG.js, made by the build, which a page opened from disk
// can load too). put() writes a key into an element and remembers it, so
// that a change of language rewrites the page; t() gives the words, counts
// and lists in the language's own forms.
import english from './words/en.json';
// every table's language and its name in its own words, which the build
// finds in words/ (web/tools/words.js)
import languages from 'vexsum-languages';
import { slices } from './turns.js';

const tables = { en: english };
let lang = 'en';
let table = english;
const redo = new Set(); // what writes its words itself, again on a change

// the language's ways with counts, numbers and lists, made once for each
let forms;
function formats(code) {
  forms = { plural: new Intl.PluralRules(code), number: new Intl.NumberFormat(code),
    list: new Intl.ListFormat(code, { type: 'unit', style: 'short' }) };
}
formats(lang);

// a value in words: a number in the language's digits, words to be put
// into words, a list of sentences (each its own, apart), a list of counts
// as the language lists them, or as it is
function plain(v) {
  if (typeof v === 'number') return forms.number.format(v);
  if (Array.isArray(v)) return v.map(plain).join('; ');
  if (v && v.listed) return forms.list.format(v.listed.map(plain));
  if (v && v.key) return t(v.key, v.values);
  return v === undefined || v === null ? '' : String(v);
}

// KEY's words in the table, in the form for its count, {n}
function form(key, values) {
  const words = table[key] ?? english[key];
  if (typeof words !== 'object') return words;
  return words[forms.plural.select(values.n)] ?? words.other;
}

// the words of KEY, its {placeholders} filled from VALUES
export function t(key, values = {}) {
  return form(key, values).replace(/\{(\w+)\}/g, (_, name) => plain(values[name]));
}

// the same, as text and elements: a value that is an element goes in as
// it is, and a list of elements as the language lists them
export function parts(key, values = {}) {
  const out = [];
  for (const [i, piece] of form(key, values).split(/\{(\w+)\}/).entries()) {
    const v = values[piece];
    if (i % 2 === 0) out.push(piece);
    else if (v instanceof Node) out.push(v);
    else if (Array.isArray(v) && v[0] instanceof Node) {
      let at = 0;
      for (const one of forms.list.formatToParts(v.map(String))) out.push(one.type === 'element' ? v[at++] : one.value);
    } else out.push(plain(v));
  }
  return out.filter(one => one !== '');
}

// words to be put into words later: { key, values }
export const w = (key, values) => ({ key, values });
// words put into words later, listed as the language lists them
export const listof = items => ({ listed: items });

// ELEMENT's text as KEY says it, rewritten on each change of language
export function put(element, key, values) {
  element.dataset.words = key;
  element.wordsvalues = values;
  element.textContent = t(key, values);
  return element;
}

// what the page wrote itself, made again on each change of language
export function onlanguage(make) {
  redo.add(make);
}

// a long list is rewritten a slice at a time, the page answering between,
// the cards in view first; a newer rewrite of the same root ends an older one
const rewriting = new WeakMap();
// (a live region keeps its words: a change of language is not news)
const keyed = root => root.querySelectorAll('[data-words]:not([aria-live]), [data-label]');
const outside = '[data-words]:not([aria-live]):not(li *), [data-label]:not(li *)';

// the CARDS in view, found by their boxes in a few looks, since they stand
// one under another in the list's order (one that the filter hides has no
// box and is passed by): from the first whose bottom is below the view's top
function inview(cards) {
  const box = i => cards[i].getBoundingClientRect();
  let low = 0, high = cards.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    let at = middle, r = box(at);
    while (r.height === 0 && at + 1 < high) r = box(++at);
    if (r.bottom > 0) high = middle;
    else low = at + 1;
  }
  const seen = [];
  for (let i = low, r; i < cards.length && (r = box(i)).top < innerHeight; i++) if (r.height) seen.push(cards[i]);
  return seen;
}

// the elements of ROOT (the document, or cards set aside) that name their
// key: the cards in view first, found by their boxes before anything
// changes (a box asked for after a change lays the page out anew), then
// what is not a card, then each other card's when its turn comes
function inorder(root) {
  const cards = Array.from(root.querySelectorAll('li'));
  const seen = new Set(root.isConnected === false ? [] : inview(cards));
  return (function* elements() {
    for (const li of seen) yield* keyed(li);
    yield* root.querySelectorAll(outside);
    for (const li of cards) if (!seen.has(li)) yield* keyed(li);
  })();
}

// each of THESE in the words of its key, a slice at a time; done when all are
export async function rewrite(root = document, these = inorder(root)) {
  const round = {};
  rewriting.set(root, round);
  const step = slices(performance.now());
  for (const e of these) {
    await step();
    if (rewriting.get(root) !== round) return;
    if (e.dataset.words) e.textContent = t(e.dataset.words, e.wordsvalues);
    if (e.dataset.label) e.setAttribute('aria-label', t(e.dataset.label));
  }
}

function apply(said) {
  const these = inorder(document);
  document.documentElement.lang = lang;
  document.title = t('title');
  document.querySelector('meta[name=description]')?.setAttribute('content', t('description'));
  document.body.dataset.drop = t('drop');
  const done = rewrite(document, these);
  redo.forEach(make => make());
  // a screen reader hears that the language changed, not the live words again
  document.querySelectorAll('[aria-live]').forEach(region => {
    if (said) put(region, 'languagenow');
    else if (region.dataset.words) region.textContent = t(region.dataset.words, region.wordsvalues);
  });
  return done;
}

// the table of CODE, from its own script
function load(code) {
  if (tables[code]) return Promise.resolve(tables[code]);
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = `words-${code}.js`;
    script.onload = () => (self.vexsumwords && self.vexsumwords[code] ? resolve(tables[code] = self.vexsumwords[code])
      : reject(new Error(code)));
    script.onerror = () => reject(new Error(code));
    document.head.append(script);
  });
}

const kept = () => {
  try {
    return localStorage.getItem('vexsum-language');
  } catch {
    return null;
  }
};

// the table for a language TAG: its own, or its language's where the
// table's region is not the one asked for. A language without a region
// given, or with one that no table has, gets the words of the country
// it is named for where there is a table of them (pt: Portugal's, as
// Angola, Mozambique and the rest write it too), else its first table.
export function tablefor(tag) {
  const codes = Object.keys(languages);
  const want = tag.toLowerCase();
  const same = codes.find(code => code.toLowerCase() === want);
  if (same) return same;
  const base = want.split('-')[0];
  const its = codes.filter(code => code.toLowerCase().split('-')[0] === base);
  return its.find(code => code.toLowerCase() === `${base}-${base}`) ?? its[0];
}

// the language chosen on the page before, or the first of the browser's with a table
export function chosen() {
  const wanted = [kept(), ...(navigator.languages || [navigator.language])].filter(Boolean);
  for (const tag of wanted) {
    const code = tablefor(tag);
    if (code) return code;
  }
  return 'en';
}

// the page in CODE's words (English until its table comes, and if it
// cannot); KEEP: the person chose it, for the next visit too, and a
// screen reader hears that it changed. Done when the whole page is.
export async function speak(code, keep = false) {
  if (keep) {
    try {
      localStorage.setItem('vexsum-language', code);
    } catch {
      // a browser that keeps nothing for this page asks again next time
    }
  }
  try {
    table = await load(code);
    lang = code;
  } catch {
    table = english;
    lang = 'en';
  }
  formats(lang);
  return apply(keep);
}

// the menu of languages, each named in its own words
export function menu(select) {
  select.replaceChildren(...Object.entries(languages).map(([code, name]) => {
    const option = new Option(name, code, false, code === lang);
    option.lang = code;
    return option;
  }));
  select.value = lang;
  select.addEventListener('change', () => speak(select.value, true));
  onlanguage(() => {
    select.value = lang;
  });
}
