#!/usr/bin/env bash
# The npm package as a user gets it: npm pack, then npm install of that
# tarball into an empty folder with no network, then npx vexsum beside the
# native program, run for run: the same standard output and error, status
# and bytes after, on the sample, a refused file, a bad usage (255), a
# missing file (1) and a closed standard output, which Node alone would
# take for /dev/null. And the package's README as installed: the tarball
# that its install line names is the one npm pack makes (and the release
# ships), and each of its examples runs as written, printing what its
# comments say.
# usage: npm.sh WEB-BUILD NATIVE-VEXSUM
set -u
build=$1 native=$(realpath "$2")
title=npm
. "$(dirname "$0")/harness.sh"
needtools npm npx node
export npm_config_offline=true npm_config_audit=false npm_config_fund=false npm_config_update_notifier=false
mkdir "$work/pack" "$work/app" "$work/native" "$work/npx"
(cd "$work/pack" && npm pack "$(realpath "$build/npm")" >"$work/pack.log" 2>&1) &&
	(cd "$work/app" && npm install "$work"/pack/vexsum-*.tgz >"$work/install.log" 2>&1) ||
	{ failed install "$(cat "$work/pack.log" "$work/install.log" 2>/dev/null)"; summary; exit; }
npx() { (cd "$work/app" && command npx --no-install vexsum "$@"); }

# name | file | arguments | redirection
cases="sample   | $sample                  | FILE      |
notlib   | $top/examples/notlib.lib | FILE      |
usage    | -                        |           |
missing  | -                        | FILE.none |
closed   | $sample                  | FILE      | >&-"
# each case on the same path for both, one after the other
f=$work/case.lib
while IFS='|' read -r name file args redirect; do
	trim name file args redirect
	for how in native npx; do
		rm -f "$f" && { [ "$file" = - ] || cp "$file" "$f"; }
		run=$native && [ $how = native ] || run=npx
		eval "$run ${args//FILE/\"\$f\"} >\"\$work/\$how/\$name.out\" 2>\"\$work/\$how/\$name.err\" $redirect"
		echo $? >"$work/$how/$name.status"
		[ ! -e "$f" ] || mv "$f" "$work/$how/$name.lib"
	done
	n=$work/native/$name x=$work/npx/$name
	verdict "$name" "$(cat "$x.status")" "$(cat "$n.status")" "$x.lib" "$(hexof "$n.lib")" \
		"$x.out" "$n.out" "$x.err" "$n.err"
done <<<"$cases"
# the README's examples, each as written, in the app beside a copy of the
# sample named as they name it; a comment after console.log(...) is what
# that line prints
readme=$work/app/node_modules/vexsum/README.md
tarball=$(basename "$work"/pack/vexsum-*.tgz)
check "README's tarball" "npm pack made $tarball; its install line: $(grep -m1 'npm install' "$readme")" \
	grep -qxF "npm install ./$tarball" "$readme"
awk -v dir="$work/app" '/^```js$/ { f = dir "/example" ++n ".mjs"; next } /^```$/ { f = ""; next } f { print >f }' "$readme"
for example in "$work"/app/example*.mjs; do
	name=README-$(basename "$example" .mjs)
	cp "$sample" "$work/app/game.lib"
	sed -n 's|.*console\.log(.*); *// \(.*\)$|\1|p' "$example" >"$work/$name.expected"
	(cd "$work/app" && node "$example") >"$work/$name.out" 2>&1
	check "$name" "it printed: $(cat "$work/$name.out"); its comments: $(cat "$work/$name.expected")" \
		cmp -s "$work/$name.out" "$work/$name.expected"
done
cp "$sample" "$work/app/game.lib" && (cd "$work/app" && node example1.mjs >/dev/null 2>&1)
check "README's first example filled game.lib" "game.lib: $(hexof "$work/app/game.lib")" \
	[ "$(hexof "$work/app/game.lib")" = "$samplefilled" ]
[ -e "$work/app/example2.mjs" ] || failed "README's examples" "fewer than two js blocks in the README"
check "usage status" "npx gave $(cat "$work/npx/usage.status")" [ "$(cat "$work/npx/usage.status")" = 255 ]
check "missing status" "npx gave $(cat "$work/npx/missing.status")" [ "$(cat "$work/npx/missing.status")" = 1 ]
check "closed status" "npx gave $(cat "$work/npx/closed.status")" [ "$(cat "$work/npx/closed.status")" = 1 ]
summary
