#!/usr/bin/env bash
# Every C++ file git tracks is laid out as .clang-format says (the stand-in curses headers under
# cmake/ aside): clang-format 14 would change nothing. Outside a git checkout there is no list
# of files to check, and the test is skipped.
#   format_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "not a git checkout: skipped"; exit 77; }
git ls-files -z -- '*.cpp' '*.h' ':!cmake/**' | xargs -0 -r clang-format-14 --dry-run --Werror
