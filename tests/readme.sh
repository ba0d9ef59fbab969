#!/usr/bin/env bash
# Runs every recipe of README.md and then of CONTRIBUTING.md, verbatim, in a
# fresh clone of the checkout's commit, in their order, and checks what each
# should leave behind. A recipe is the sh block after a line
# "<!-- recipe: NAME -->". With --here, only the recipes named, in this
# checkout, in the order given: a CI stage that builds what a recipe builds
# runs it after its own build, in the same folder (its build is then up to
# date, and the recipe's commands run, and leave what they must), so that
# nothing is built twice.
# Run by .ci/run as root: the recipes install what they name. The install
# goes under DESTDIR, the web server runs for seconds, the fuzzer until it
# has started (FUZZSECONDS: for so many seconds, and it must still run
# then), the benchmark in few rounds.
# usage: tests/readme.sh [NAME...]   (recipes left to other tests)
#        tests/readme.sh --here NAME...
set -u
title=readme
. "$(dirname "$0")/harness.sh"
if [ "${1:-}" = --here ]; then
	shift
	cd "$top" || exit 1
	names=$(printf '%s\n' "$@")
	set --
else
	git clone -q "$top" "$work/clone" && cd "$work/clone" || { echo "readme: cannot clone $top"; exit 1; }
	names=$(sed -n 's/^<!-- recipe: \(.*\) -->$/\1/p' README.md CONTRIBUTING.md)
fi
version=$(tools/version) || exit 1
readme() { recipe "$1" README.md; recipe "$1" CONTRIBUTING.md; }
# the recipes' ctest on both cores, and a failing test's output shown, as
# tests/run does (ctest reads these; the recipes' words stay as written)
CTEST_PARALLEL_LEVEL=$(nproc) CTEST_OUTPUT_ON_FAILURE=1
export CTEST_PARALLEL_LEVEL CTEST_OUTPUT_ON_FAILURE
ok() { passed; echo "readme: $1: passed in $((SECONDS - began)) s"; }
bad() { failed "$1" "$2"; tail -n 30 "$work/log"; }
# run NAME: the recipe in a shell of its own; its output in $work/log
# (a name that no recipe has fails: a recipe renamed is not passed unrun)
run() {
	local text
	text=$(readme "$1")
	[ -n "$text" ] || { echo "readme: no recipe named $1" >"$work/log"; return 1; }
	sh -ec "$text" >"$work/log" 2>&1 </dev/null
}

while IFS= read -r name; do
	case " $* " in *" $name "*) skipped "$name" "left to another test"; continue ;; esac
	began=$SECONDS
	case $name in
	install)
		if DESTDIR=$work/root run "$name" && file "$work/root/usr/local/bin/vexsum" | grep -q ', stripped' &&
			[ -f "$work/root/usr/local/share/man/man1/vexsum.1.gz" ]; then ok "$name"; else bad "$name" "no stripped program installed"; fi ;;
	manual)
		if MANPAGER=cat PAGER=cat run "$name" && grep -q 'VEXSUM(1)' "$work/log"; then ok "$name"; else bad "$name" "no manual page shown"; fi ;;
	package)
		if run "$name" && [ -f "build/vexsum_${version}_amd64.deb" ] &&
			[ "$(tar -tzf "vexsum-$version.tar.gz" | grep -v '/$' | sed "s|^vexsum-$version/||" | sort)" = "$(git ls-files | sort)" ]; then
			ok "$name"; else bad "$name" "no package, or the tarball is not the commit's files"; fi ;;
	static)
		if run "$name" && file build-static/vexsum | grep -q 'static-pie linked'; then ok "$name"; else bad "$name" "no static PIE"; fi ;;
	windows)
		if run "$name" && [ -f "build-win/vexsum-$version-win64.zip" ]; then ok "$name"; else bad "$name" "no zip"; fi ;;
	web)
		if run "$name" && [ -f build-web/vexsum.html ] && [ -f build-web/vexsum.js ]; then ok "$name"; else bad "$name" "no page"; fi ;;
	serve) # until the page is served, and no longer
		setsid sh -ec "$(readme "$name")" >"$work/log" 2>&1 </dev/null &
		server=$!
		served=
		for _ in $(seq 50); do
			if /usr/bin/python3 -c 'import sys, urllib.request
sys.exit(0 if b"createVexsum" in urllib.request.urlopen("http://127.0.0.1:8000/vexsum.js", timeout=2).read() else 1)' \
				2>/dev/null; then served=1 && break; fi
			sleep 0.2
		done
		kill -TERM -- -$server 2>/dev/null; wait $server 2>/dev/null
		if [ -n "$served" ]; then ok "$name"; else bad "$name" "the page was not served"; fi ;;
	aarch64)
		if run "$name" && [ -f "build-aarch64/vexsum_${version}_arm64.deb" ]; then ok "$name"; else bad "$name" "no arm64 package"; fi ;;
	"fuzz run") # until it has started, 15 s at most (or FUZZSECONDS more), and still runs then;
		# libFuzzer ends on Ctrl-C, saying so: ended any other way, it found something
		setsid sh -ec "$(readme "$name")" >"$work/log" 2>&1 </dev/null &
		fuzz=$!
		for _ in $(seq 75); do grep -qs 'INITED' "$work/log" && break; sleep 0.2; done
		grep -q 'INITED' "$work/log" && sleep "${FUZZSECONDS:-0}"
		kill -INT -- -$fuzz 2>/dev/null
		wait $fuzz 2>/dev/null
		for _ in $(seq 50); do kill -0 -- -$fuzz 2>/dev/null || break; sleep 0.1; done
		if grep -q 'INITED' "$work/log" && grep -q 'libFuzzer: run interrupted' "$work/log"; then
			grep -E '^#[0-9]+' "$work/log" | tail -n 1
			ok "$name"
		else bad "$name" "it ended before it was stopped, or never started fuzzing"; fi ;;
	bench)
		if RUNS=20 BATCH=20 BATCHRUNS=1 run "$name" && grep -q 'instructions (callgrind)' "$work/log"; then
			ok "$name"; else bad "$name" "no figures"; fi ;;
	"test sets")
		if run "$name" && [ "$(grep -c '100% tests passed' "$work/log")" = 2 ]; then ok "$name"; else bad "$name" "a set failed"; fi ;;
	*)
		if run "$name"; then ok "$name"; else bad "$name" "status $?"; fi ;;
	esac
done <<<"$names"
summary
