#!/usr/bin/env bash
# The README's lines for installing by hand name exactly the packages of the file `packages`
# that ./run, ./test and CI install, kind by kind.
#   packages_test.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
KORVAT_ROOT="$source_dir"
source "$source_dir/tools/setup.sh"

status=0
for kind in "run:to build and run" "test:to test"; do
  listed="$(korvat_packages "${kind%%:*}" | xargs)"
  shown="$(sed -n "s/^ *apt-get install \(.*[^ ]\) *# ${kind#*:}\$/\1/p" "$source_dir/README.md")"
  if [[ "$listed" != "$shown" ]]; then
    echo "README, packages ${kind#*:}: \"$shown\"; the file packages: \"$listed\""
    status=1
  fi
done
exit "$status"
