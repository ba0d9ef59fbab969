#!/usr/bin/env bash
# Renders the Windows manual page: HTML with mandoc's own style and code
# blocks as they are (mandoc marks a line that starts with a space with a
# break, which a browser shows as an empty line inside <pre>), and plain
# text with no overstriking and CR LF line ends, as Notepad expects; the
# licence with CR LF too. Without mandoc, or if any step fails, it fails,
# naming it, and leaves none of them.
# usage: winman.sh PAGE.1 OUT.html OUT.txt LICENSE LICENSE.txt
set -euo pipefail
for tool in mandoc sed; do
	command -v "$tool" >/dev/null || { echo "winman.sh: $tool is needed to render the manual (Debian: apt install $tool)" >&2; exit 1; }
done
trap 'rm -f "$2.part" "$3.part" "$5.part"' EXIT
mandoc -T html "$1" | sed -e '/<pre>/,/<\/pre>/{/^<br\/>$/d}' >"$2.part"
mandoc -T ascii -O width=78 "$1" | sed -e 's/.\x08//g' -e 's/$/\r/' >"$3.part"
sed -e 's/$/\r/' "$4" >"$5.part"
mv "$2.part" "$2" && mv "$3.part" "$3" && mv "$5.part" "$5"
