#!/bin/sh
# Measures the npm package against the native program, in one run on the
# same files: a warm check() against one native process on the tiny and
# the largest object, and beside them hash-wasm's crc32 on the same bytes
# (a pinned WebAssembly checksum package from the npm registry: a floor for
# a call into WebAssembly that does nothing else); the first check() in a
# fresh process (cold) on each; 5,000 calls at once on each, after a first
# call and before the program is ready (time, and how far memory rises);
# the peak memory of a 600 MB input; and node_modules/.bin/vexsum FILE (the
# package installed from its tarball) against node -e 0. The goals (see
# the figures and the ratios):
#   a warm check() at most a tenth of a native run on the tiny object, and
#   at most half of one on the largest;
#   5,000 calls at once on the tiny object add at most 150 MB;
#   a 600 MB input peaks at at most 2.1 times its size plus 100 MB (1360 MB);
#   node_modules/.bin/vexsum FILE within 1.2 times node -e 0.
# usage: bench/api.sh WEB-BUILD [RUNS]   (a web build whose tests have run:
# its console/ holds the native program and sample maker)
# Needs hyperfine, node and npm (and the npm registry, for hash-wasm).
set -eu
build=$(cd "$1" && pwd) runs=${2:-200}
here=$(cd "$(dirname "$0")" && pwd)
"$here/../tools/need" hyperfine
native=$build/console/vexsum mklib=$build/console/mklib module=$build/npm/vexsum.mjs
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
# random upper-case hex digits, enough for the largest body
head -c 524283 /dev/urandom | od -An -v -tx1 | tr -d ' \n' | tr a-f A-F >"$work/hex"
head -c 1048566 "$work/hex" | "$mklib" - 0000 >"$work/largest.lib"
"$mklib" 0 0000 >"$work/tiny.lib"

# wall time, and the processor time (User, System) that load disturbs less
hf() { hyperfine -N --style basic "$@" 2>&1 | grep -E '^Benchmark|Time \(|times faster'; }
echo "== one native process (the file filled in its first run, checked in the rest)"
hf --warmup 20 --runs "$runs" --export-json "$work/native.json" \
	-n tiny "$native $work/tiny.lib" -n largest "$native $work/largest.lib"
echo "== warm check(), 500 calls each after 50"
node "$here/api.mjs" warm "$module" "$work/tiny.lib" "$work/largest.lib" | tee "$work/warm.txt"
# a warm call against one native run, median to median
node "$here/api.mjs" ratio "$work/native.json" "$work/warm.txt"
echo "== the floor: hash-wasm's crc32 on the same bytes, 500 calls each after 50"
hashwasm=4.13.0
if timeout 120 npm install --prefix "$work/floor" --no-audit --no-fund --silent "hash-wasm@$hashwasm" >/dev/null 2>&1; then
	node "$here/api.mjs" floor "$work/floor/node_modules/hash-wasm" "$work/tiny.lib" "$work/largest.lib"
else
	echo "(hash-wasm@$hashwasm could not be installed from the npm registry: no floor)"
fi
echo "== the first check() in a fresh process (cold), three of each"
for f in tiny largest; do
	for _ in 1 2 3; do node "$here/api.mjs" first "$module" "$work/$f.lib"; done
done
echo "== 5,000 calls at once"
for f in tiny largest; do
	for when in warm cold; do node "$here/api.mjs" crowd "$module" "$work/$f.lib" "$when"; done
done
echo "== a 600 MB input"
node "$here/api.mjs" big "$module" 600

echo "== node_modules/.bin/vexsum FILE against node -e 0"
mkdir "$work/pack" "$work/app"
(cd "$work/pack" && npm pack "$build/npm" >/dev/null 2>&1)
(cd "$work/app" && npm install --offline --no-audit --no-fund "$work"/pack/vexsum-*.tgz >/dev/null 2>&1)
# and, for where the time goes, Node running an empty script from the
# package's folder (a file of its own, as cli.js is)
echo >"$work/app/node_modules/vexsum/empty.js"
hf --warmup 10 --runs "$((runs / 4 + 10))" -n "node -e 0" "node -e 0" \
	-n ".bin/vexsum" "$work/app/node_modules/.bin/vexsum $work/tiny.lib" \
	-n "an empty script" "node $work/app/node_modules/vexsum/empty.js"
