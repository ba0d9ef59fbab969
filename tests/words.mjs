// The page's tables of words, under node:test: each language's table has
// exactly the English keys, each with the same placeholders, a plural in
// exactly the forms its language has; every key is used by the page and
// every key the page names is in the table; each table has its script in
// the build and its name in the page's menu.
// usage: node words.mjs SOURCE-DIRECTORY [WEB-BUILD]
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { test } from 'node:test';
import assert from 'node:assert/strict';

const source = resolve(process.argv[2] || '.');
const build = process.argv[3] && resolve(process.argv[3]);
const folder = join(source, 'web/page/words');
const read = lang => JSON.parse(readFileSync(join(folder, `${lang}.json`), 'utf8'));
const english = read('en');
const others = readdirSync(folder).filter(f => f.endsWith('.json')).map(f => f.slice(0, -5)).filter(l => l !== 'en');

// an entry's forms: one, or one per plural form
const forms = entry => (typeof entry === 'string' ? [entry] : Object.values(entry));
const holes = words => new Set(Array.from(words.matchAll(/\{(\w+)\}/g), m => m[1]));
const all = entry => new Set(forms(entry).flatMap(words => [...holes(words)]));
const sorted = set => [...set].sort();

test('English: one and other for each count, the other forms of none', () => {
  for (const [key, entry] of Object.entries(english)) {
    if (typeof entry === 'string') continue;
    assert.deepEqual(Object.keys(entry).sort(), ['one', 'other'], key);
  }
});

for (const lang of others) {
  test(`${lang}: the English keys, the same placeholders, its own plural forms`, () => {
    const table = read(lang);
    assert.deepEqual(Object.keys(table).sort(), Object.keys(english).sort(), 'keys');
    const plurals = new Intl.PluralRules(lang).resolvedOptions().pluralCategories.sort();
    for (const [key, want] of Object.entries(english)) {
      const entry = table[key];
      assert.equal(typeof entry, typeof want, `${key}: a plural where English has one, or not`);
      for (const words of forms(entry)) {
        assert.ok(typeof words === 'string' && words.trim() !== '', `${key}: empty`);
        const extra = [...holes(words)].filter(h => !all(want).has(h));
        assert.deepEqual(extra, [], `${key}: "${words}" has placeholders English has not`);
      }
      assert.deepEqual(sorted(all(entry)), sorted(all(want)), `${key}: placeholders`);
      if (typeof entry === 'object') assert.deepEqual(Object.keys(entry).sort(), plurals, `${key}: plural forms`);
    }
  });
}

test('every key is used by the page, and every key it names is in the table', () => {
  const dir = join(source, 'web/page');
  const code = readdirSync(dir).filter(f => f.endsWith('.js')).map(f => readFileSync(join(dir, f), 'utf8')).join('\n');
  const html = readFileSync(join(dir, 'vexsum.html'), 'utf8');
  const named = new Set([...html.matchAll(/data-(?:words|label)="(\w+)"/g)].map(m => m[1]));
  for (const key of named) assert.ok(key in english, `the page names ${key}, which the table has not`);
  const literals = new Set([...code.matchAll(/'(\w+)'/g)].map(m => m[1]));
  const unused = Object.keys(english).filter(key => !named.has(key) && !literals.has(key));
  assert.deepEqual(unused, [], 'keys the page never uses');
  // the keys put into words by name in the code
  const called = [...code.matchAll(/\b(?:t|w|tell)\('(\w+)'/g)].map(m => m[1]);
  assert.deepEqual(called.filter(key => !(key in english)), [], 'keys the code names that the table has not');
});

test('each table in the menu, named in its own language, and its script built', () => {
  const words = readFileSync(join(source, 'web/page/words.js'), 'utf8');
  const menu = words.match(/export const languages = \{([^}]*)\}/)[1];
  const codes = [...menu.matchAll(/(\w+): '/g)].map(m => m[1]).sort();
  assert.deepEqual(codes, ['en', ...others].sort());
  if (build) for (const lang of others) assert.ok(existsSync(join(build, `words-${lang}.js`)), `words-${lang}.js`);
});
