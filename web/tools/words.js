// The page's tables of words, words/LANG.json (LANG a language and maybe
// its region), the one list of its languages: for each but English (inside
// the page), a classic script that the page loads only when that language
// is chosen (a page opened from disk can load a script, not fetch a file),
// words-LANG.js; the installed page's manifest in that language,
// vexsum-LANG.webmanifest, its name the page's title and its description
// the page's; and languages.json, each language named in its own words,
// which the page's menu lists in the order given.
// usage: node words.js OUT-FOLDER MANIFEST LANG.json...
'use strict';
const { readFileSync, writeFileSync } = require('node:fs');
const { basename, join } = require('node:path');

const [out, manifest, ...tables] = process.argv.slice(2);
const english = JSON.parse(readFileSync(manifest, 'utf8'));
const languages = {};
for (const path of tables) {
  const lang = basename(path, '.json');
  const table = JSON.parse(readFileSync(path, 'utf8'));
  languages[lang] = table.languagename;
  if (lang === 'en') continue;
  writeFileSync(join(out, `words-${lang}.js`),
    `self.vexsumwords = Object.assign(self.vexsumwords || {}, { ${JSON.stringify(lang)}: ${JSON.stringify(table)} });\n`);
  const own = { ...english, lang, name: table.title, description: table.description };
  writeFileSync(join(out, `vexsum-${lang}.webmanifest`), JSON.stringify(own, null, 2) + '\n');
}
writeFileSync(join(out, 'languages.json'), JSON.stringify(languages) + '\n');
