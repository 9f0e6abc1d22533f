#!/usr/bin/env bash
# One version everywhere: the newest entries of NEWS and of the Debian changelog name the
# version of src/app/version.h (which the title panel and --version show).
#   version_test.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"

program="$(sed -n 's/.*programVersion = "\([^"]*\)".*/\1/p' "$source_dir/src/app/version.h")"
news="$(sed -n 's/^Version \([^ ]*\) (.*/\1/p' "$source_dir/NEWS" | head -n 1)"
debian="$(sed -n '1s/^korvat (\([^)]*\)) .*/\1/p' "$source_dir/debian/changelog")"

status=0
[[ -n "$program" ]] || { echo "no programVersion in src/app/version.h"; exit 1; }
if [[ "$news" != "$program" ]]; then
  echo "NEWS begins with version \"$news\"; the program is $program"
  status=1
fi
# A native package: its version is the program's, with no Debian revision.
if [[ "$debian" != "$program" ]]; then
  echo "debian/changelog begins with version \"$debian\"; the program is $program"
  status=1
fi
((status)) || echo "version $program in NEWS and debian/changelog"
exit "$status"
