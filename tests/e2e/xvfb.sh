# Starting an X server of the checks' own (sourced by the check scripts). The server picks a
# free display itself and writes its number when it is ready. It never resets: by default a
# server starts over when its last client leaves, and a program that connects in that moment
# finds no display.

# start_xvfb WORKDIR WIDTH HEIGHT: sets xvfb_pid and display (the number); returns 1 when no
# server came up. Servers started at the same moment by parallel checks can reach for the same
# display number; the loser ends at once, and is started again.
start_xvfb() {
  local work=$1 width=$2 height=$3 attempt
  display=""
  for attempt in 1 2 3 4 5; do
    rm -f "$work/displayfd"
    mkfifo "$work/displayfd"
    Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp -noreset 3>"$work/displayfd" \
      >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    read -r -t 20 display <"$work/displayfd"
    # The loser of a race may still name the display before it ends: the server must stay up
    # a moment and answer as our own (with our screen's size, where xdotool can ask) first.
    sleep 0.2
    if [ -n "$display" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
      if ! command -v xdotool >/dev/null 2>&1 ||
        DISPLAY=":$display" xdotool getdisplaygeometry 2>/dev/null | grep -qx "$width $height"; then
        return 0
      fi
    fi
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
    display=""
    sleep 0.$((RANDOM % 5 + 1))
  done
  return 1
}
