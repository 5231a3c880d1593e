# Shared by the install checks: a temporary folder removed at exit, failures that name their
# case, reference files that differ only in the map's sea colour, and headless snapshots.
set -u

work=$(mktemp -d /tmp/veltrax-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all checks passed"
  exit 0
}

# variant SOURCE COLOUR OUT: SOURCE with the sea colour of its #MapColor line replaced by COLOUR
# (a name of at most 9 letters, padded to 9 so that the line keeps its 63 bytes).
variant() {
  local colour
  colour=$(printf '%-9s' "$2")
  sed "s/^#MapColor     DARKBLUE /#MapColor     $colour/" "$1" >"$3"
  cmp -s "$1" "$3" && [ "$2" != DARKBLUE ] && { echo "variant: no #MapColor line changed in $1"; exit 1; }
  [ "$(stat -c %s "$1")" -eq "$(stat -c %s "$3")" ] || { echo "variant: size changed"; exit 1; }
}

# snap PROGRAM FOLDER HOME OUT.png [args...]: a headless snapshot taken in FOLDER with that
# HOME and no XDG_CONFIG_HOME, at a fixed time of day; the exit status is the program's.
snap() {
  local program=$1 folder=$2 home=$3 out=$4
  shift 4
  (cd "$folder" && env -u XDG_CONFIG_HOME HOME="$home" "$program" --snapshot="$out" --at=12:00 "$@")
}

# stage_copy STAGE PREFIX: a prefix of its own holding a copy of the staged program and an
# empty share/veltrax (the program finds its share folder from its own path).
stage_copy() {
  mkdir -p "$2/bin" "$2/share/veltrax"
  cp "$1/bin/veltrax" "$2/bin/veltrax"
}
