// The page's words, in the person's language: each a key in a table per
// language (words/LANG.json), English inside the page, another loaded
// only when chosen (its classic script, words-LANG.js, made by the build,
// which a page opened from disk can load too). put() writes a key into an
// element and remembers it, so that a change of language rewrites the
// page at once; t() gives the words, counts and lists in the language's
// own forms.
import english from './words/en.json';

// the languages with a table, each named in its own words
export const languages = { en: 'English', de: 'Deutsch', es: 'Español', fr: 'Français', it: 'Italiano',
  nl: 'Nederlands', pl: 'Polski', pt: 'Português' };
const tables = { en: english };
let lang = 'en';
let table = english;
const redo = new Set(); // what writes its words itself, again on a change

// a value in words: a number in the language's digits, words to be put
// into words, a list of sentences (each its own, apart), or as it is
function plain(v) {
  if (typeof v === 'number') return new Intl.NumberFormat(lang).format(v);
  if (Array.isArray(v)) return v.map(plain).join('; ');
  if (v && v.key) return t(v.key, v.values);
  return v === undefined || v === null ? '' : String(v);
}

// KEY's words in the table, in the form for its count, {n}
function form(key, values) {
  const words = table[key] ?? english[key];
  if (typeof words !== 'object') return words;
  return words[new Intl.PluralRules(lang).select(values.n)] ?? words.other;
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
      const list = new Intl.ListFormat(lang, { type: 'unit', style: 'short' }).formatToParts(v.map(String));
      let at = 0;
      for (const one of list) out.push(one.type === 'element' ? v[at++] : one.value);
    } else out.push(plain(v));
  }
  return out.filter(one => one !== '');
}

// words to be put into words later: { key, values }
export const w = (key, values) => ({ key, values });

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

// every element that names its key, in ROOT (the document, or cards set aside)
export function rewrite(root = document) {
  root.querySelectorAll('[data-words]').forEach(e => {
    e.textContent = t(e.dataset.words, e.wordsvalues);
  });
  root.querySelectorAll('[data-label]').forEach(e => e.setAttribute('aria-label', t(e.dataset.label)));
}

function apply() {
  document.documentElement.lang = lang;
  document.title = t('title');
  document.querySelector('meta[name=description]')?.setAttribute('content', t('description'));
  document.body.dataset.drop = t('drop');
  rewrite();
  redo.forEach(make => make());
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

// the language chosen on the page before, or the first of the browser's with a table
export function chosen() {
  const wanted = [kept(), ...(navigator.languages || [navigator.language])].filter(Boolean);
  for (const tag of wanted) {
    const code = tag.toLowerCase().split('-')[0];
    if (languages[code]) return code;
  }
  return 'en';
}

// the page in CODE's words (English until its table comes, and if it
// cannot); KEEP: the person chose it, for the next visit too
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
  apply();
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
