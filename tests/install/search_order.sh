#!/usr/bin/env bash
# Where start-up finds VELTRAX.REF: the current folder, then ~/.config/veltrax, then the
# installed share folder, for each of the eight ways the three can be present or absent. Each
# place holds a file with its own sea colour, so the snapshot tells which one start-up read;
# --check names the same file. With none, the error box and the places searched.
# Usage: search_order.sh STAGE SOURCE_DIR
. "$(dirname "$0")/lib.sh"
stage=$1
source_dir=$2

prefix=$work/prefix
stage_copy "$stage" "$prefix"
program=$prefix/bin/veltrax
mkdir -p "$work/ref"
variant "$source_dir/data/VELTRAX.REF" DARKRED "$work/ref/here.REF"
variant "$source_dir/data/VELTRAX.REF" DARKGREEN "$work/ref/config.REF"
variant "$source_dir/data/VELTRAX.REF" DARKCYAN "$work/ref/installed.REF"

# The picture each file gives when it is the current folder's, as start-up has always read it.
for which in here config installed; do
  mkdir -p "$work/expect-$which/home"
  cp "$work/ref/$which.REF" "$work/expect-$which/VELTRAX.REF"
  snap "$program" "$work/expect-$which" "$work/expect-$which/home" "$work/$which.png" ||
    { echo "FAIL: no snapshot with the $which file in the current folder"; exit 1; }
done
cmp -s "$work/here.png" "$work/config.png" && { echo "FAIL: the variants look alike"; exit 1; }
cmp -s "$work/config.png" "$work/installed.png" && { echo "FAIL: the variants look alike"; exit 1; }

# here config installed -> the file start-up must read
cases="
1 1 1 here
1 1 0 here
1 0 1 here
1 0 0 here
0 1 1 config
0 1 0 config
0 0 1 installed
0 0 0 none
"
while read -r here config installed expect; do
  [ -n "$here" ] || continue
  name="here=$here config=$config installed=$installed"
  folder=$work/case/folder
  home=$work/case/home
  rm -rf "$work/case" "$prefix/share/veltrax/VELTRAX.REF"
  mkdir -p "$folder" "$home/.config/veltrax"
  [ "$here" = 1 ] && cp "$work/ref/here.REF" "$folder/VELTRAX.REF"
  [ "$config" = 1 ] && cp "$work/ref/config.REF" "$home/.config/veltrax/VELTRAX.REF"
  [ "$installed" = 1 ] && cp "$work/ref/installed.REF" "$prefix/share/veltrax/VELTRAX.REF"
  case $expect in
    here) path=./VELTRAX.REF ;;
    config) path=$home/.config/veltrax/VELTRAX.REF ;;
    installed) path=$prefix/share/veltrax/VELTRAX.REF ;;
    none) path="" ;;
  esac

  snap "$program" "$folder" "$home" "$work/case/snap.png" 2>"$work/case/stderr"
  status=$?
  checked=$(cd "$folder" && env -u XDG_CONFIG_HOME HOME="$home" "$program" --check 2>/dev/null | head -n 1)
  (cd "$folder" && env -u XDG_CONFIG_HOME HOME="$home" "$program" --check >/dev/null 2>&1)
  check_status=$?
  if [ "$expect" = none ]; then
    [ "$check_status" -eq 1 ] || fail "$name: --check exit status $check_status with no file, not 1"
    [ "$status" -eq 1 ] || fail "$name: exit status $status, not 1"
    grep -q "Location Reference File not found!" "$work/case/stderr" || fail "$name: no error box"
    # The three places, in the order they were searched.
    listed=$(grep -o "^  [^ ]*" "$work/case/stderr" | sed 's/^  //' | tr '\n' ' ')
    want="$folder/VELTRAX.REF $home/.config/veltrax/VELTRAX.REF $prefix/share/veltrax/VELTRAX.REF "
    [ "$listed" = "$want" ] || fail "$name: places listed: '$listed', expected '$want'"
    [ -z "$checked" ] || fail "$name: --check found a file: $checked"
    [ ! -e "$folder/VELTRAX.REF" ] || fail "$name: start-up left a VELTRAX.REF behind"
  else
    [ "$check_status" -eq 0 ] || fail "$name: --check exit status $check_status"
    [ "$status" -eq 0 ] || { fail "$name: exit status $status"; cat "$work/case/stderr"; }
    cmp -s "$work/case/snap.png" "$work/$expect.png" || fail "$name: start-up did not read the $expect file"
    [ "$checked" = "checking $path" ] || fail "$name: --check said '$checked', expected 'checking $path'"
  fi
  # The file found elsewhere is only read.
  [ "$config" = 1 ] && ! cmp -s "$work/ref/config.REF" "$home/.config/veltrax/VELTRAX.REF" && fail "$name: the config file changed"
  [ "$installed" = 1 ] && ! cmp -s "$work/ref/installed.REF" "$prefix/share/veltrax/VELTRAX.REF" && fail "$name: the installed file changed"
  echo "ok: $name -> $expect"
done <<<"$cases"

# A read-only file stops start-up only in the current folder, where it is opened for writing
# too; one of the user's folder is only read. --check says the same of each.
for where in here config; do
  rm -rf "$work/case" && mkdir -p "$work/case/folder" "$work/case/home/.config/veltrax"
  if [ "$where" = here ]; then file=$work/case/folder/VELTRAX.REF; else file=$work/case/home/.config/veltrax/VELTRAX.REF; fi
  cp "$work/ref/$where.REF" "$file"
  chmod 0444 "$file"
  report=$(cd "$work/case/folder" && env -u XDG_CONFIG_HOME HOME="$work/case/home" "$program" --check 2>&1)
  check_status=$?
  snap "$program" "$work/case/folder" "$work/case/home" "$work/case/snap.png" 2>/dev/null
  status=$?
  if [ "$where" = here ]; then
    [ "$check_status" -eq 1 ] && grep -q "read-only for its user" <<<"$report" ||
      fail "a read-only file here: --check said status $check_status: $(tail -n 1 <<<"$report")"
    [ "$status" -eq 1 ] || fail "a read-only file here: start-up exit status $status, not 1"
  else
    [ "$check_status" -eq 0 ] && ! grep -q "read-only" <<<"$report" ||
      fail "a read-only file of the user's: --check said status $check_status: $(grep read-only <<<"$report")"
    [ "$status" -eq 0 ] || fail "a read-only file of the user's: start-up exit status $status, not 0"
  fi
  chmod 0644 "$file"
  echo "ok: a read-only file, $where"
done

# XDG_CONFIG_HOME, when set, takes the place of ~/.config.
rm -rf "$work/case" && mkdir -p "$work/case/folder" "$work/case/xdg/veltrax" "$work/case/home/.config/veltrax"
cp "$work/ref/config.REF" "$work/case/xdg/veltrax/VELTRAX.REF"
cp "$work/ref/here.REF" "$work/case/home/.config/veltrax/VELTRAX.REF"
(cd "$work/case/folder" && HOME="$work/case/home" XDG_CONFIG_HOME="$work/case/xdg" "$program" \
  --snapshot="$work/case/snap.png" --at=12:00) && cmp -s "$work/case/snap.png" "$work/config.png" ||
  fail "XDG_CONFIG_HOME: its file was not the one read"
finish
