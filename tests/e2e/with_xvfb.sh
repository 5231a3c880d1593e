#!/usr/bin/env bash
# Runs one command with DISPLAY set to an X server of its own (Xvfb, 24-bit, never resetting),
# and gives its exit status; exit 77 (skipped) when Xvfb is not installed.
# Usage: with_xvfb.sh COMMAND [ARGUMENTS...]
set -u
command -v Xvfb >/dev/null 2>&1 || { echo "SKIP: Xvfb is not installed (the project's setup.sh installs it)"; exit 77; }
work=$(mktemp -d /tmp/veltrax-xvfb.XXXXXX)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
# The server picks a free display itself and names it when it is ready; a server that lost a
# race for a number with another one ends at once and is started again.
display=""
for attempt in 1 2 3 4 5; do
  rm -f "$work/displayfd"
  mkfifo "$work/displayfd"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  read -r -t 20 display <"$work/displayfd"
  sleep 0.2
  [ -n "$display" ] && kill -0 "$xvfb_pid" 2>/dev/null && break
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
  display=""
  sleep 0.$((RANDOM % 5 + 1))
done
[ -n "$display" ] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
DISPLAY=":$display" "$@"
