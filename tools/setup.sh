# Sourced by ./run and ./test: installs the Debian packages of the given kinds ("run", "test")
# from the file `packages` that are not installed yet. As root through apt-get, otherwise
# through `sudo -n` when that works without a password; failing both it stops with one line
# naming the command to run, before anything else can fail less clearly.

korvat_packages() {  # the package names of the given kinds, in the file's order
  local kinds=" $* "
  local kind name
  while read -r kind name _; do
    [[ -z "$kind" || "$kind" == \#* ]] && continue
    if [[ "$kinds" == *" $kind "* ]]; then printf '%s\n' "$name"; fi
  done < "$KORVAT_ROOT/packages"
}

korvat_install_missing() {
  local script="$1"
  shift
  # Not Debian: whoever runs it has set the tools up by hand.
  command -v dpkg-query >/dev/null 2>&1 || return 0

  local missing=() name
  while read -r name; do
    # `dpkg -s` succeeds for a removed package whose configuration files are still there.
    [[ "$(dpkg-query -W -f='${db:Status-Status}' "$name" 2>/dev/null)" == installed ]] ||
      missing+=("$name")
  done < <(korvat_packages "$@")
  ((${#missing[@]})) || return 0

  local as=()
  if [[ "$(id -u)" != 0 ]]; then
    if ! sudo -n true >/dev/null 2>&1; then
      echo "$script: missing packages; as root run: apt-get update && apt-get install -y ${missing[*]}" >&2
      exit 1
    fi
    as=(sudo -n)
  fi
  echo "$script: installing ${missing[*]}" >&2
  "${as[@]}" apt-get update -q
  "${as[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
}
