#!/usr/bin/env bash
# veltrax --init: copies the installed VELTRAX.REF into the user's folder, making it (mode 0700)
# when missing, into a folder that exists as it is, and never over a file already there. The
# copy is then the file that start-up and --check use.
# Usage: init.sh STAGE SOURCE_DIR
. "$(dirname "$0")/lib.sh"
stage=$1
source_dir=$2
program=$stage/bin/veltrax
installed=$stage/share/veltrax/VELTRAX.REF
mkdir -p "$work/elsewhere"

# Into a missing folder: HOME is empty, so ~/.config is made too, both with mode 0700.
home=$work/home1
mkdir -p "$home"
out=$(cd "$work/elsewhere" && env -u XDG_CONFIG_HOME HOME="$home" "$program" --init 2>&1)
status=$?
target=$home/.config/veltrax/VELTRAX.REF
[ "$status" -eq 0 ] || fail "missing folder: exit status $status: $out"
cmp -s "$installed" "$target" || fail "missing folder: $target is not a copy of the installed file"
printf '%s\n' "$out" | grep -qF "wrote $target" || fail "missing folder: the message does not say where: $out"
for d in "$home/.config" "$home/.config/veltrax"; do
  [ "$(stat -c %a "$d")" = 700 ] || fail "missing folder: $d has mode $(stat -c %a "$d"), not 700"
done
# The user's copy, once edited, is what start-up and --check read from any other folder.
variant "$target" DARKRED "$work/edited.REF" && cp "$work/edited.REF" "$target"
mkdir -p "$work/expect" && cp "$work/edited.REF" "$work/expect/VELTRAX.REF"
snap "$program" "$work/expect" "$work/expect" "$work/expect.png" || fail "no snapshot of the edited file"
snap "$program" "$work/elsewhere" "$home" "$work/mine.png" || fail "missing folder: the copy does not start"
cmp -s "$work/expect.png" "$work/mine.png" || fail "missing folder: start-up did not read the user's copy"
checked=$(cd "$work/elsewhere" && env -u XDG_CONFIG_HOME HOME="$home" "$program" --check | head -n 1)
[ "$checked" = "checking $target" ] || fail "missing folder: --check said '$checked'"

# Into an existing folder under XDG_CONFIG_HOME: the folder keeps its mode.
xdg=$work/xdg
mkdir -p "$xdg/veltrax" && chmod 755 "$xdg/veltrax"
out=$(cd "$work/elsewhere" && HOME="$work/nohome" XDG_CONFIG_HOME="$xdg" "$program" --init 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "existing folder: exit status $status: $out"
cmp -s "$installed" "$xdg/veltrax/VELTRAX.REF" || fail "existing folder: no copy in $xdg/veltrax"
printf '%s\n' "$out" | grep -qF "wrote $xdg/veltrax/VELTRAX.REF" || fail "existing folder: message: $out"
[ "$(stat -c %a "$xdg/veltrax")" = 755 ] || fail "existing folder: its mode changed"
[ ! -e "$work/nohome" ] || fail "existing folder: HOME was used although XDG_CONFIG_HOME is set"

# With a file already there: status 1, a message naming it, and the file as it was.
printf 'my own edits\r\n' >"$xdg/veltrax/VELTRAX.REF"
out=$(cd "$work/elsewhere" && XDG_CONFIG_HOME="$xdg" "$program" --init 2>&1)
status=$?
[ "$status" -eq 1 ] || fail "file there: exit status $status, not 1"
printf '%s\n' "$out" | grep -qF "$xdg/veltrax/VELTRAX.REF already exists" || fail "file there: message: $out"
[ "$(cat "$xdg/veltrax/VELTRAX.REF")" = "$(printf 'my own edits\r\n')" ] || fail "file there: the file was overwritten"

# A relative XDG_CONFIG_HOME is ignored, as the base-folder rules ask: ~/.config is used.
home=$work/home2
mkdir -p "$home"
(cd "$work/elsewhere" && HOME="$home" XDG_CONFIG_HOME=relative "$program" --init >/dev/null) ||
  fail "relative XDG_CONFIG_HOME: --init failed"
[ -f "$home/.config/veltrax/VELTRAX.REF" ] || fail "relative XDG_CONFIG_HOME: no copy in ~/.config/veltrax"
[ ! -e "$work/elsewhere/relative" ] || fail "relative XDG_CONFIG_HOME: a folder was made relative to the current one"

# Without an installed file there is nothing to copy: status 1 and nothing written.
prefix=$work/prefix
stage_copy "$stage" "$prefix"
out=$(cd "$work/elsewhere" && HOME="$work/home3" "$prefix/bin/veltrax" --init 2>&1)
[ $? -eq 1 ] || fail "no installed file: not status 1"
[ ! -e "$work/home3/.config/veltrax/VELTRAX.REF" ] || fail "no installed file: something was written"
finish
