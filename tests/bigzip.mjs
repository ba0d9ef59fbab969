// The page's zip past 4 GiB: a member of 4 GiB and more (a sparse file,
// its head as the program would leave it) and one after it, which starts
// past 4 GiB; the zip must open in Python's zipfile and in unzip -t, every
// CRC right, every size and offset whole.
// usage: node bigzip.mjs SOURCE-DIRECTORY   (77: python3 or unzip missing)
import { spawnSync } from 'node:child_process';
import { closeSync, createReadStream, createWriteStream, mkdtempSync, openSync, rmSync, statSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { Writable } from 'node:stream';
import { pathToFileURL } from 'node:url';

const source = resolve(process.argv[2] || '.');
const { zipstream } = await import(pathToFileURL(join(source, 'web/page/zip.js')).href);
for (const tool of ['python3', 'unzip'])
  if (spawnSync(tool, ['--help'], { stdio: 'ignore' }).error) {
    console.log(`skip bigzip: ${tool} is not installed`);
    process.exit(77);
  }

const work = mkdtempSync(join(tmpdir(), 'vexsum-bigzip-'));
let failed = 0;
const expect = (ok, why) => {
  if (!ok) {
    failed++;
    console.log(`FAIL ${why}`);
  }
};
try {
  const big = join(work, 'big.lib'), size = 2 ** 32 + 16;
  const fd = openSync(big, 'w');
  writeSync(fd, Uint8Array.of(0), 0, 1, size - 1);
  closeSync(fd);
  const head = Uint8Array.from([0x4b, 0x41, 0x4c, 0x4d, 1, 2, 3, 4]);
  // (Node's Blob of a file takes its size modulo 4 GiB: the file is read as a stream)
  const pieces = async function* (rest, first) {
    yield first;
    for await (const piece of rest) yield new Uint8Array(piece.buffer, piece.byteOffset, piece.length);
  };
  const zip = join(work, 'big.zip');
  await zipstream([
    { name: 'big.lib', date: 0, pieces: pieces(createReadStream(big, { start: head.length }), head) },
    { name: 'after.lib', date: Date.UTC(2024, 0, 1), pieces: pieces([Buffer.from('ail')], Uint8Array.of(0x54)) },
  ]).pipeTo(Writable.toWeb(createWriteStream(zip)));
  expect(statSync(zip).size > size, `the zip is ${statSync(zip).size} bytes`);

  const unzip = spawnSync('unzip', ['-tqq', zip], { encoding: 'utf8' });
  expect(unzip.status === 0, `unzip -t: status ${unzip.status}: ${unzip.stdout}${unzip.stderr}`);
  const python = spawnSync('python3', ['-c', `import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    print(z.testzip(), [(i.filename, i.file_size, i.header_offset) for i in z.infolist()])
    with z.open('big.lib') as f:
        print(f.read(8).hex())
    print(z.read('after.lib'))`, zip], { encoding: 'utf8' });
  expect(python.status === 0 && python.stdout ===
    `None [('big.lib', ${size}, 0), ('after.lib', 4, ${30 + 7 + size + 24})]\n4b414c4d01020304\nb'Tail'\n`,
  `python3 zipfile: status ${python.status}: ${python.stdout}${python.stderr}`);
} finally {
  rmSync(work, { recursive: true, force: true });
}
console.log(failed ? `bigzip: ${failed} failed` : 'bigzip: ok');
process.exit(failed ? 1 : 0);
