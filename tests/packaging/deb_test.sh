#!/usr/bin/env bash
# The Debian package: built from a clean copy of the tree in a temporary directory (its
# tests run during the build), lintian without an error or a warning, and unpacked into a
# temporary root with `dpkg -x` it holds the program, the man page and the documents, the
# program runs and says the package's version.
#   deb_test.sh SOURCE_DIR
set -euo pipefail
unset MAKEFLAGS MFLAGS MAKELEVEL
source_dir="$1"
for tool in dpkg-buildpackage dh lintian; do
  command -v "$tool" >/dev/null || { echo "deb: $tool is not installed"; exit 77; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "deb: $*"
  exit 1
}

JOBS=2 "$source_dir/tools/build-deb" "$work/out" >/dev/null || fail "the package does not build"
program="$(sed -n 's/.*programVersion = "\([^"]*\)".*/\1/p' "$source_dir/src/app/version.h")"
deb="$(ls "$work"/out/korvat_"$program"_*.deb)"
grep -q '100% tests passed' "$work/out/korvat_build.log" || fail "no tests ran in the build"

# Informational tags are shown, not fatal.
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian" 2>&1 ||
  { cat "$work/lintian"; fail "lintian finds errors or warnings"; }
grep -v 'running with root privileges' "$work/lintian" || true

[[ "$(dpkg-deb -f "$deb" Package Version)" == $'Package: korvat\nVersion: '"$program" ]] ||
  fail "the package is not korvat $program"
root="$work/root"
dpkg -x "$deb" "$root"
doc=usr/share/doc/korvat
for file in usr/bin/korvat usr/share/man/man1/korvat.1.gz $doc/copyright $doc/changelog.gz \
            $doc/README.md $doc/NEWS.gz $doc/docs/accuracy.md $doc/docs/accuracy.png; do
  [[ -f "$root/$file" ]] || fail "$file is missing"
done
for picture in "$source_dir"/docs/screens/*; do
  cmp -s "$picture" "$root/$doc/docs/screens/${picture##*/}" || fail "${picture##*/} differs"
done
[[ -L "$root/$doc/LICENSE" && "$(readlink "$root/$doc/LICENSE")" == copyright ]] ||
  fail "LICENSE is not a link to the copyright file"
zcat "$root/usr/share/man/man1/korvat.1.gz" | cmp -s - "$source_dir/korvat.1" ||
  fail "the man page differs"
[[ "$("$root/usr/bin/korvat" --version | head -n 1)" == "korvat $program" ]] ||
  fail "the packaged program does not run"
echo "deb ok: $(basename "$deb")"
