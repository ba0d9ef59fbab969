// The page's table of words for a language other than English, as a
// classic script that the page loads only when that language is chosen
// (a page opened from disk can load a script, not fetch a file): words-LANG.js
// from words/LANG.json, LANG the file's name; and the installed page's
// manifest in that language, vexsum-LANG.webmanifest, its name the page's
// title and its description the page's.
// usage: node words.js OUT-FOLDER MANIFEST LANG.json...
'use strict';
const { readFileSync, writeFileSync } = require('node:fs');
const { basename, join } = require('node:path');

const [out, manifest, ...tables] = process.argv.slice(2);
const english = JSON.parse(readFileSync(manifest, 'utf8'));
for (const path of tables) {
  const lang = basename(path, '.json');
  const table = JSON.parse(readFileSync(path, 'utf8'));
  writeFileSync(join(out, `words-${lang}.js`),
    `self.vexsumwords = Object.assign(self.vexsumwords || {}, { ${JSON.stringify(lang)}: ${JSON.stringify(table)} });\n`);
  const own = { ...english, lang, name: table.title, description: table.description };
  writeFileSync(join(out, `vexsum-${lang}.webmanifest`), JSON.stringify(own, null, 2) + '\n');
}
