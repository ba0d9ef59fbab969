#!/usr/bin/env bash
# The manual as HTML beside the page, with the page's style sheet: mandoc's
# own style would be inline, which the page's policy refuses, and so would
# a style attribute. Code blocks as in pkg/winman.sh. Like the page it has
# a language, the page's icon (else the browser asks for /favicon.ico) and
# a way back to the page. Without mandoc, or if any step fails, it fails,
# naming it, and leaves no page.
# usage: manual.sh PAGE.1 OUT.html
set -euo pipefail
for tool in mandoc sed; do
	command -v "$tool" >/dev/null || { echo "manual.sh: $tool is needed to render the manual (Debian: apt install $tool)" >&2; exit 1; }
done
trap 'rm -f "$2.part"' EXIT
mandoc -T html -O style=vexsum.css "$1" | sed -e '/<pre>/,/<\/pre>/{/^<br\/>$/d}' -e 's/ style="[^"]*"//g' \
	-e 's/^<html>$/<html lang="en">/' \
	-e 's|^\( *\)<link rel="stylesheet"|\1<link rel="icon" href="icon.svg" type="image/svg+xml"/>\n&|' \
	-e 's|^<body>$|&\n<nav class="back"><a href="vexsum.html">Back to the page: vexsum in the browser</a></nav>|' >"$2.part"
mv "$2.part" "$2"
