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
. "$(dirname "$0")/xvfb.sh"
start_xvfb "$work" 1024 768 || true
[ -n "$display" ] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
DISPLAY=":$display" "$@"
