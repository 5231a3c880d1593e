#!/usr/bin/env bash
# Makes the README's picture of Veltrax on a desktop: the program's native windows on an X
# server of its own (Xvfb) with a real window manager (openbox) on a plain background, at a
# fixed time, read back from the server. Needs Xvfb, openbox, xdotool, xsetroot and ImageMagick.
# Usage: tools/screenshot/desktop.sh [VELTRAX] [OUT.png]  (defaults: build/veltrax, docs/desktop.png)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
veltrax=$(realpath "${1:-$root/build/veltrax}")
out=${2:-$root/docs/desktop.png}
for tool in Xvfb openbox xdotool xsetroot import; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (setup.sh installs it)" >&2; exit 1; }
done
work=$(mktemp -d /tmp/veltrax-shot.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
. "$root/tests/e2e/xvfb.sh"
start_xvfb "$work" 1024 768 || { echo "Xvfb did not start" >&2; exit 1; }
pids+=("$xvfb_pid")
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
xsetroot -solid "#3b4a5a"
HOME="$work" openbox --sm-disable >/dev/null 2>&1 &
pids+=("$!")
sleep 1
cp "$root/data/VELTRAX.REF" "$work/VELTRAX.REF"
(cd "$work" && exec "$veltrax" --at=2026-06-21T10:09:30 /C:London /C:New /C:Tokyo /C:Sydney /l:Rio) >/dev/null 2>&1 &
pids+=("$!")
for _ in $(seq 1 50); do
  [ "$(xdotool search --onlyvisible --class veltrax 2>/dev/null | wc -l)" -ge 5 ] && break
  sleep 0.1
done
sleep 1
mkdir -p "$(dirname "$out")"
import -window root "$out"
echo "wrote $out"
