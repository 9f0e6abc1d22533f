#!/usr/bin/env bash
# The man page: groff formats it without a single warning, at 80 columns no line is wider,
# and the version it names is the program's.
#   man_page_test.sh PAGE KORVAT_BINARY
set -euo pipefail
export LC_ALL=C.UTF-8  # widths in characters, not bytes
page="$1"
korvat="$2"

warnings="$(groff -man -ww -Tutf8 "$page" 2>&1 >/dev/null)"
if [[ -n "$warnings" ]]; then
  printf 'groff warns about %s:\n%s\n' "$page" "$warnings"
  exit 1
fi

# man formats for MANWIDTH=80 with a line length of 78.
width="$(groff -man -Tutf8 -rLL=78n -P-cbou "$page" 2>/dev/null | wc -L)"
if ((width > 80)); then
  echo "$page formats $width columns wide at 80"
  exit 1
fi

named="$(sed -n 's/^\.TH .*"\(korvat [^"]*\)".*/\1/p' "$page" | head -n 1)"
version="$("$korvat" --version | head -n 1)"
if [[ "$named" != "$version" ]]; then
  echo "$page names \"$named\"; the program says \"$version\""
  exit 1
fi
echo "man page ok: $version, at most $width columns"
