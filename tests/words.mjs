// The page's tables of words, under node:test: each language's table has
// exactly the English keys, each with the same placeholders, a plural in
// exactly the forms its language (and region) has, and none of the words
// the glossary says it does not use; every key is used by the page or its
// build, and every key the page names is in the table; each table has its
// script in the build, its name in the page's menu and its line where the
// page has no script.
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
const all = readdirSync(folder).filter(f => f.endsWith('.json')).map(f => f.slice(0, -5));
const others = all.filter(l => l !== 'en');

// an entry's forms: one, or one per plural form
const forms = entry => (typeof entry === 'string' ? [entry] : Object.values(entry));
const holes = words => new Set(Array.from(words.matchAll(/\{(\w+)\}/g), m => m[1]));
const placeholders = entry => new Set(forms(entry).flatMap(words => [...holes(words)]));
const sorted = set => [...set].sort();

// the glossary's words not used, by language: "- LANG: word, words, …"
const glossary = readFileSync(join(folder, 'glossary.md'), 'utf8');
const unused = Object.fromEntries([...glossary.split('## Words not used')[1].matchAll(/^- ([\w-]+): (.*)$/gm)]
  .map(([, lang, words]) => [lang, words.split(', ')]));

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
        const extra = [...holes(words)].filter(h => !placeholders(want).has(h));
        assert.deepEqual(extra, [], `${key}: "${words}" has placeholders English has not`);
      }
      assert.deepEqual(sorted(placeholders(entry)), sorted(placeholders(want)), `${key}: placeholders`);
      if (typeof entry === 'object') assert.deepEqual(Object.keys(entry).sort(), plurals, `${key}: plural forms`);
    }
  });

  test(`${lang}: none of the words the glossary says it does not use`, () => {
    assert.ok(unused[lang], `the glossary has no line for ${lang}`);
    const text = JSON.stringify(read(lang));
    const found = unused[lang].filter(words =>
      new RegExp(`(?<!\\p{L})${words.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}`, 'iu').test(text));
    assert.deepEqual(found, [], 'words the glossary does not use');
  });
}

test('every key is used by the page or its build, and every key it names is in the table', () => {
  const dir = join(source, 'web/page');
  const code = readdirSync(dir).filter(f => f.endsWith('.js')).map(f => readFileSync(join(dir, f), 'utf8')).join('\n');
  const html = readFileSync(join(dir, 'vexsum.html'), 'utf8');
  const named = new Set([...html.matchAll(/data-(?:words|label)="(\w+)"/g)].map(m => m[1]));
  for (const key of named) assert.ok(key in english, `the page names ${key}, which the table has not`);
  const literals = new Set([...code.matchAll(/'(\w+)'/g)].map(m => m[1]));
  // (the menu's names and the line without a script, which the build reads)
  const tool = readFileSync(join(source, 'web/tools/words.js'), 'utf8');
  const cmake = readFileSync(join(source, 'cmake/web.cmake'), 'utf8');
  for (const [, key] of [...tool.matchAll(/table\.(\w+)/g), ...cmake.matchAll(/string\(JSON \w+ GET "\$\{\w+\}" (\w+)\)/g)])
    literals.add(key);
  const never = Object.keys(english).filter(key => !named.has(key) && !literals.has(key));
  assert.deepEqual(never, [], 'keys the page never uses');
  // the keys put into words by name in the code
  const called = [...code.matchAll(/\b(?:t|w|tell)\('(\w+)'/g)].map(m => m[1]);
  assert.deepEqual(called.filter(key => !(key in english)), [], 'keys the code names that the table has not');
});

test('the line without a script: text alone', () => {
  for (const lang of all) assert.doesNotMatch(read(lang).noscript, /[<>&]/, lang);
});

test('each table in the menu, English first, its script built, its line where there is no script', t => {
  if (!build) return t.skip('no web build given');
  const menu = JSON.parse(readFileSync(join(build, 'languages.json'), 'utf8'));
  assert.deepEqual(Object.keys(menu), ['en', ...others.sort()]);
  for (const lang of all) assert.equal(menu[lang], read(lang).languagename, lang);
  for (const lang of others) assert.ok(existsSync(join(build, `words-${lang}.js`)), `words-${lang}.js`);
  const noscript = readFileSync(join(build, 'vexsum.html'), 'utf8').match(/<noscript>([^]*)<\/noscript>/)[1];
  const lines = Object.fromEntries([...noscript.matchAll(/<p lang="([\w-]+)">([^<]*)<\/p>/g)].map(m => [m[1], m[2]]));
  assert.deepEqual(lines, Object.fromEntries(all.map(lang => [lang, read(lang).noscript])));
});
