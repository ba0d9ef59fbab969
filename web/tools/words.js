// The page's table of words for a language other than English, as a
// classic script that the page loads only when that language is chosen
// (a page opened from disk can load a script, not fetch a file): words-LANG.js
// from words/LANG.json, LANG the file's name.
// usage: node words.js OUT-FOLDER LANG.json...
'use strict';
const { readFileSync, writeFileSync } = require('node:fs');
const { basename, join } = require('node:path');

const [out, ...tables] = process.argv.slice(2);
for (const path of tables) {
  const lang = basename(path, '.json');
  const table = JSON.stringify(JSON.parse(readFileSync(path, 'utf8')));
  writeFileSync(join(out, `words-${lang}.js`),
    `self.vexsumwords = Object.assign(self.vexsumwords || {}, { ${JSON.stringify(lang)}: ${table} });\n`);
}
