#!/usr/bin/env bash
# The manual's renderers (web/tools/manual.sh, pkg/winman.sh) as build
# steps: without mandoc each fails, naming it, and writes nothing; a mandoc
# that fails part way fails the step too, though sed after it succeeds; with
# the real mandoc each writes its files.
# usage: renderers.sh MANUAL.1
set -u
title=renderers
. "$(dirname "$0")/harness.sh"
page=$(realpath "$1")
# a PATH of the tools the scripts need but mandoc: no mandoc, or one that
# writes a line and fails
mkdir "$work/bin" "$work/failing"
for tool in bash env sed mv rm; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
printf '#!/bin/sh\necho "<html>"\nexit 2\n' >"$work/failing/mandoc" && chmod +x "$work/failing/mandoc"
render() { # WHICH PATH: runs the renderer in a fresh folder, its standard error to err
	rm -rf "$work/out" && mkdir "$work/out" && cd "$work/out" || return 2
	case $1 in
	manual) PATH=$2 "$top/web/tools/manual.sh" "$page" manual.html ;;
	winman) PATH=$2 "$top/pkg/winman.sh" "$page" vexsum.html vexsum.txt "$top/LICENSE" LICENSE.txt ;;
	esac 2>"$work/err"
}
# refused STATUS: failed, naming mandoc, with nothing written; wrote STATUS: the pages, written
refused() { [ "$1" != 0 ] && grep -q "mandoc is needed" "$work/err" && [ -z "$(ls "$work/out")" ]; }
failedempty() { [ "$1" != 0 ] && [ -z "$(ls "$work/out")" ]; }
wrote() { [ "$1" = 0 ] && grep -q vexsum "$work"/out/*.html; }
for which in manual winman; do
	render $which "$work/bin"
	status=$?
	check "$which without mandoc" "status $status, said: $(cat "$work/err"), wrote: $(ls "$work/out")" refused $status
	render $which "$work/failing:$work/bin"
	status=$?
	check "$which with a failing mandoc" "status $status, wrote: $(ls "$work/out")" failedempty $status
	if command -v mandoc >/dev/null; then
		render $which "$PATH"
		status=$?
		check "$which with mandoc" "status $status, said: $(cat "$work/err"), wrote: $(ls "$work/out")" wrote $status
	else
		skipped "$which with mandoc" "mandoc is not installed"
	fi
done
summary
