// The page's zip past ZIP's first limits: past 4 GiB, a member of 4 GiB and
// more (a sparse file, its head as the program would leave it) and one after
// it, which starts past 4 GiB; and past 65,535 members, whose count only the
// ZIP64 directory holds. Each zip must open in Python's zipfile and in
// unzip -t, every CRC right, every size, offset and count whole.
// usage: node bigzip.mjs SOURCE-DIRECTORY   (77: python3 or unzip missing)
import { spawnSync } from 'node:child_process';
import { closeSync, createReadStream, createWriteStream, mkdtempSync, openSync, readSync, rmSync, statSync, writeSync } from 'node:fs';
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
  rmSync(big);
  rmSync(zip);

  const count = 65536 + 3, many = join(work, 'many.zip');
  await zipstream((function* () {
    for (let i = 0; i < count; i++) yield { name: `f${i}.lib`, date: 0, pieces: [Uint8Array.of(i & 255)] };
  })()).pipeTo(Writable.toWeb(createWriteStream(many)));
  const manyunzip = spawnSync('unzip', ['-tqq', many], { encoding: 'utf8' });
  expect(manyunzip.status === 0, `unzip -t, ${count} members: status ${manyunzip.status}: ${manyunzip.stdout}${manyunzip.stderr}`);
  const manypython = spawnSync('python3', ['-c', `import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    print(z.testzip(), len(z.infolist()))`, many], { encoding: 'utf8' });
  expect(manypython.status === 0 && manypython.stdout === `None ${count}\n`,
    `python3 zipfile, ${count} members: status ${manypython.status}: ${manypython.stdout}${manypython.stderr}`);
  // the end of the directory says to look for ZIP64's, which holds the count
  const tail = Buffer.alloc(22 + 20);
  const mfd = openSync(many, 'r');
  readSync(mfd, tail, 0, tail.length, statSync(many).size - tail.length);
  closeSync(mfd);
  expect(tail.readUInt32LE(20) === 0x06054b50 && tail.readUInt16LE(20 + 10) === 0xffff &&
    tail.readUInt32LE(0) === 0x07064b50, 'no ZIP64 locator before an end record that holds 0xFFFF');
} finally {
  rmSync(work, { recursive: true, force: true });
}
console.log(failed ? `bigzip: ${failed} failed` : 'bigzip: ok');
process.exit(failed ? 1 : 0);
