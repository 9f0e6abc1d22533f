#!/usr/bin/env bash
# `make install DESTDIR=... PREFIX=/usr` into a temporary directory puts the program, the man
# page and the documents (README, news, licence, the accuracy document with its plot, the screen
# pictures) where they belong, and nothing else; the program is built with its debugging
# information and without the tests; `make uninstall` with the same settings removes them all,
# the documents' directory too.
#   install_test.sh SOURCE_DIR
set -euo pipefail
unset MAKEFLAGS MFLAGS MAKELEVEL  # the make that runs ctest must not steer this one
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/root"
make_args=(-C "$source_dir" --no-print-directory DESTDIR="$root" PREFIX=/usr
           INSTALL_BUILD="$work/build" JOBS=2)

fail() {
  echo "install: $*"
  exit 1
}

make "${make_args[@]}" install >"$work/log" 2>&1 || { cat "$work/log"; fail "make install failed"; }

docs=(README.md NEWS LICENSE docs/accuracy.md docs/accuracy.png)
docs+=($(cd "$source_dir" && ls docs/screens/*.svg docs/screens/*.txt))
expected="$(printf '%s\n' usr/bin/korvat usr/share/man/man1/korvat.1 \
                           "${docs[@]/#/usr/share/doc/korvat/}" | sort)"
installed="$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)"
[[ "$installed" == "$expected" ]] || fail $'installed:\n'"$installed"$'\nexpected:\n'"$expected"

[[ -x "$root/usr/bin/korvat" ]] || fail "usr/bin/korvat is not executable"
cmp -s "$source_dir/korvat.1" "$root/usr/share/man/man1/korvat.1" || fail "the man page differs"
for doc in README.md LICENSE docs/accuracy.md; do
  cmp -s "$source_dir/$doc" "$root/usr/share/doc/korvat/$doc" || fail "$doc differs"
done
"$root/usr/bin/korvat" --version | grep -qx 'korvat .*' || fail "the installed program does not run"
readelf -S "$root/usr/bin/korvat" | grep -q '\.debug_info' || fail "the program was stripped"
grep -qx 'CMAKE_BUILD_TYPE:STRING=RelWithDebInfo' "$work/build/CMakeCache.txt" ||
  fail "not an optimised build"
[[ ! -e "$work/build/tests" ]] || fail "the tests were configured"

make "${make_args[@]}" uninstall >"$work/log" 2>&1 || { cat "$work/log"; fail "make uninstall failed"; }
left="$(cd "$root" && find . -type f -o -type l -o -path ./usr/share/doc/korvat)"
[[ -z "$left" ]] || fail $'left after uninstall:\n'"$left"
echo "install ok"
