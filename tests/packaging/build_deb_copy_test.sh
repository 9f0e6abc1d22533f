#!/usr/bin/env bash
# tools/build-deb packs exactly the files git tracks, as they are in the working tree, and no
# file name is ever read as shell: in a repository of its own holding tracked files named like
# commands, options, with blanks, quotes and a line break, an untracked file and a tracked file
# deleted from the tree, the copy holds the tracked files and nothing was run.
#   build_deb_copy_test.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
repo="$work/repo"
mkdir -p "$repo/tools" "$repo/debian"
cp "$source_dir/tools/build-deb" "$repo/tools/"
printf 'korvat (1.0) unstable; urgency=medium\n' > "$repo/debian/changelog"
cd "$repo"
names=('$(touch RAN-DOLLAR)' '`touch RAN-BACKTICK`' '-rf' '--help' 'a b' "it's" 'say "hi"'
       $'new\nline' 'x;touch RAN-SEMICOLON')
for name in "${names[@]}"; do printf '%s' "$name" > "./$name"; done
echo gone > gone
git init -q .
git add -A
git -c user.email=test@example.invalid -c user.name=test commit -q -m tree
rm gone
echo changed > 'a b'  # a change not yet committed goes in
touch untracked

tools/build-deb --copy-only "$work/copy" || { echo "build-deb copy: tools/build-deb failed"; exit 1; }
status=0
fail() {
  echo "build-deb copy: $*"
  status=1
}
for name in "${names[@]}"; do
  [[ -f "$work/copy/$name" ]] || fail "tracked file '$name' missing"
done
[[ "$(cat "$work/copy/a b")" == changed ]] || fail "the working tree's change is not in the copy"
[[ -f "$work/copy/tools/build-deb" && -f "$work/copy/debian/changelog" ]] || fail "tools or debian missing"
[[ ! -e "$work/copy/untracked" ]] || fail "an untracked file was copied"
[[ ! -e "$work/copy/gone" ]] || fail "a deleted file was copied"
for ran in RAN-DOLLAR RAN-BACKTICK RAN-SEMICOLON; do
  if [[ -n "$(find "$work" -name "$ran")" ]]; then fail "a file name was run as shell ($ran)"; fi
done
exit "$status"
