#!/usr/bin/env bash
# End-to-end checks of the real program in a real window: its own X server (Xvfb), keys and
# clicks from xdotool, screenshots of the root window read back with ImageMagick.
# Usage: run_e2e.sh VELTRAX CASE [WM_DELETE], CASE one of: nodisplay baddisplay nosdl map help menu
# exit clock close hangup terminate remember boxquit
# (close needs WM_DELETE, the helper that asks a window to close). Exit 77: skipped.
set -u

veltrax=$(realpath "$1")
case_name=$2
wm_delete=${3:-}

# Without a display the program says so in one line, points to --snapshot and ends with 1.
if [ "$case_name" = nodisplay ]; then
  out=$(cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$veltrax" 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq 1 ] || { echo "FAIL (nodisplay): exit status $status, not 1"; exit 1; }
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 2 ] || { echo "FAIL (nodisplay): expected the error and a hint:"; echo "$out"; exit 1; }
  printf '%s\n' "$out" | grep -q -- "--snapshot" || { echo "FAIL (nodisplay): no hint about --snapshot:"; echo "$out"; exit 1; }
  echo "PASS (nodisplay)"
  exit 0
fi

# A display that names no server: the window, opened while the program starts, cannot be
# opened; the program still says so in one line with the hint, ends with 1 and does not hang.
if [ "$case_name" = baddisplay ]; then
  n=150
  while [ -e "/tmp/.X11-unix/X$n" ] && [ "$n" -lt 400 ]; do n=$((n + 1)); done
  ref=$(mktemp -d /tmp/veltrax-e2e.XXXXXX)
  trap 'rm -rf "$ref"' EXIT
  out=$(cd "$ref" && env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":$n" timeout 20 "$veltrax" 2>&1 >/dev/null)
  status=$?
  [ "$status" -ne 124 ] || { echo "FAIL (baddisplay): still running after 20 s"; exit 1; }
  [ "$status" -eq 1 ] || { echo "FAIL (baddisplay): exit status $status, not 1:"; echo "$out"; exit 1; }
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 2 ] || { echo "FAIL (baddisplay): expected the error and a hint:"; echo "$out"; exit 1; }
  printf '%s\n' "$out" | head -1 | grep -q "cannot open the display :$n" ||
    { echo "FAIL (baddisplay): the error does not name the display :$n:"; echo "$out"; exit 1; }
  printf '%s\n' "$out" | tail -1 | grep -q -- "--snapshot" || { echo "FAIL (baddisplay): no hint about --snapshot:"; echo "$out"; exit 1; }
  echo "PASS (baddisplay)"
  exit 0
fi

for tool in Xvfb xdotool import convert compare; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (the project's setup.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d /tmp/veltrax-e2e.XXXXXX)
xvfb_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($case_name): $*"
  if [ -s "$work/stderr" ]; then echo "--- program's standard error:"; head -40 "$work/stderr"; fi
  keep_shots
  exit 1
}
# E2E_KEEP=DIR keeps the screenshots of a run there.
keep_shots() {
  if [ -n "${E2E_KEEP:-}" ]; then mkdir -p "$E2E_KEEP"; cp "$work"/*.png "$E2E_KEEP"/ 2>/dev/null; fi
}

# An X server of the check's own, of this size.
screen_w=1024
screen_h=768
. "$(dirname "$0")/xvfb.sh"
start_xvfb "$work" "$screen_w" "$screen_h" || true
[ -n "$display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$display"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

# In a sanitizer build the leak checker also sees the system's display and message-bus
# libraries, which keep some allocations to the end of the process; only those are excused.
printf 'leak:libdbus-1.so\n' >"$work/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp"

# A reference file of 63-byte lines (61 characters, CR, LF) with a few places.
ref_line() { printf '%-61s\r\n' "$1"; }
place() { printf '%-25s%-36s\r\n' "$1" "$2"; }
{
  ref_line "* Places and settings for the end-to-end checks."
  ref_line "#ClockSize  120 140"
  place "  0  7 W 51 30 N  0.00" "London, England"
  place " 74  0 W 40 43 N -5.00" "New York, USA"
  place "139 45 E 35 41 N  9.00" "Tokyo, Japan"
  place "151 12 E 33 52 S 10.00" "Sydney, Australia"
  place " 72 50 E 19  0 N  5.30" "Bombay, India"
} >"$work/VELTRAX.REF"

desk_w=640
desk_h=480
win_id=""
win_x=0
win_y=0

start_app() {  # start_app [program arguments...]
  (cd "$work" && exec "$veltrax" --scale=1 --desktop=${desk_w}x${desk_h} "$@") >"$work/stdout" 2>"$work/stderr" &
  app_pid=$!
  local id="" i
  for i in $(seq 1 100); do
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended at start-up"
    id=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || fail "no window appeared"
  win_id=$id
  # The window may be mapped a moment before it has its final size and place.
  for i in $(seq 1 30); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    [ "$WIDTH" -eq $desk_w ] && [ "$HEIGHT" -eq $desk_h ] && break
    sleep 0.1
  done
  win_x=$X
  win_y=$Y
  map_inner=$(rect_of 12 70 380 200)
  desktop_all=$(rect_of 0 0 $desk_w $desk_h)
  [ "$WIDTH" -eq $desk_w ] && [ "$HEIGHT" -eq $desk_h ] || fail "window is ${WIDTH}x${HEIGHT}, not ${desk_w}x${desk_h} at --scale=1"
  # Keys go to the window under the pointer (there is no window manager).
  xdotool mousemove $((win_x + desk_w - 5)) $((win_y + 5))
  xdotool windowfocus --sync "$id" 2>/dev/null || true
}

shot() { import -window root "$work/$1.png"; }

# Screen rectangle of a desktop rectangle given as x y (lower-left, y upwards) w h.
rect_of() {
  local x=$1 y=$2 w=$3 h=$4
  echo "${w}x${h}+$((win_x + x))+$((win_y + desk_h - y - h))"
}

# Number of pels of colour RRGGBB in a crop (WxH+X+Y) of a screenshot.
count_colour() {  # count_colour SHOT CROP RRGGBB
  convert "$work/$1.png" -crop "$2" +repage -format %c histogram:info:- |
    awk -v c="#$3" 'toupper($3) == toupper(c) { sub(":", "", $1); n += $1 } END { print n + 0 }'
}

# Pels that differ between two screenshots within a crop.
differing() {  # differing SHOT_A SHOT_B CROP
  convert "$work/$1.png" -crop "$3" +repage "$work/da.png"
  convert "$work/$2.png" -crop "$3" +repage "$work/db.png"
  compare -metric AE "$work/da.png" "$work/db.png" null: 2>&1 | awk '{ print int($1) }'
}

# Waits up to SECONDS for a shell condition over a fresh screenshot NAME.
poll() {  # poll SECONDS NAME CONDITION...
  local until=$(($(date +%s) + $1)) name=$2
  shift 2
  while :; do
    shot "$name"
    if eval "$@"; then return 0; fi
    [ "$(date +%s)" -ge "$until" ] && return 1
    sleep 0.2
  done
}

# Screen rectangles, known once the window is placed: inside the map frame (MapPosition 2 60,
# MapSize 400 280 by default) well clear of its border, title bar and menu bar, where only the
# client can be; and the whole desktop.
map_inner=""
desktop_all=""

# Waits up to 8 s for the program to end and expects status 0.
expect_exit() {  # expect_exit WHAT
  local i status
  for i in $(seq 1 80); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "still running 8 s after $1"
  wait "$app_pid"
  status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "exit status $status after $1"
}

map_shown() {
  local sea land
  sea=$(count_colour "$1" "$map_inner" 000080)
  land=$(count_colour "$1" "$map_inner" CCCCCC)
  [ "$sea" -gt 20000 ] && [ "$land" -gt 5000 ]
}

wait_for_map() {
  poll 15 start 'map_shown start' || fail "the map (sea 000080 and land CCCCCC) did not appear in the map client"
}

case "$case_name" in
  map)
    start_app
    wait_for_map
    echo "sea $(count_colour start "$map_inner" 000080) land $(count_colour start "$map_inner" CCCCCC) pels in the map client"
    ;;

  help)
    start_app
    wait_for_map
    sleep 0.5
    shot before
    xdotool key F1
    poll 10 open '[ "$(differing before open "$desktop_all")" -gt 2000 ]' || fail "F1 showed no help box"
    xdotool key Return
    poll 10 closed '[ "$(differing before closed "$desktop_all")" -eq 0 ]' ||
      fail "Enter did not close the help box ($(differing before closed "$desktop_all") pels differ)"
    ;;

  menu)
    start_app
    wait_for_map
    [ "$(count_colour start "$map_inner" 000000)" -lt 50 ] || fail "black pels in the map before any grid lines"
    # F10 to the menu bar, right to "Map", Enter opens it; down past Mark, UnMark, Mark ALL,
    # UnMark ALL, Draw and Remove Longitude Lines (separators are skipped) to
    # "Draw Latitude Lines", Enter chooses it.
    xdotool key F10
    sleep 0.2
    xdotool key Right
    sleep 0.2
    xdotool key Return
    sleep 0.2
    xdotool key Down Down Down Down Down Down
    sleep 0.2
    xdotool key Return
    poll 10 lines '[ "$(count_colour lines "$map_inner" 000000)" -gt 400 ]' ||
      fail "no latitude lines (black) appeared in the map client"
    # The lines are dotted rows: several rows hold black pels, none of them solid.
    convert "$work/lines.png" -crop "$map_inner" +repage txt:- |
      awk -F'[,: ]+' '/#000000/ { n[$2]++ } END {
        rows = 0; solid = 0
        for (y in n) if (n[y] >= 50) { rows++; if (n[y] > 300) solid++ }
        print rows, solid }' >"$work/rows"
    read -r rows solid <"$work/rows"
    [ "$rows" -ge 4 ] || fail "black pels in only $rows rows: not latitude lines"
    [ "$solid" -eq 0 ] || fail "$solid solid black rows: the latitude lines are not dotted"
    echo "latitude lines in $rows rows"
    ;;

  exit)
    start_app
    wait_for_map
    xdotool key F3
    expect_exit "F3"
    ;;

  hangup)
    # A hang-up ends the program as SIGTERM does: through its teardown, with status 0.
    start_app /C:Lon
    wait_for_map
    kill -HUP "$app_pid"
    expect_exit "SIGHUP"
    ;;

  terminate)
    start_app
    wait_for_map
    kill -TERM "$app_pid"
    expect_exit "SIGTERM"
    ;;

  remember)
    # With "#Remember     ON" a SIGTERM still keeps the screen in the state folder, and a start
    # without options puts the clock back where it was.
    export HOME="$work/home"
    unset XDG_STATE_HOME XDG_CONFIG_HOME
    ref_line "#Remember     ON" >>"$work/VELTRAX.REF"
    start_app /C:Tok
    wait_for_map
    kill -TERM "$app_pid"
    expect_exit "SIGTERM"
    state="$work/home/.local/state/veltrax/VELTRAX.STA"
    [ -f "$state" ] || fail "no remembered screen at $state"
    grep -qx "Clock 1 N 2 340 120 140 Tokyo, Japan" "$state" || fail "the state file has no Tokyo clock: $(cat "$state")"
    start_app
    wait_for_map
    clock_area=$(rect_of 2 340 120 140)
    poll 10 restored '[ "$(count_colour restored "$clock_area" 0000FF)" -gt 2000 ]' ||
      fail "no clock face (0000FF) where the remembered Tokyo clock should be"
    ;;
  boxquit)
    # A quit signal while a message box is open closes the box and ends the program: one
    # signal, through the teardown, with status 0.
    start_app
    wait_for_map
    sleep 0.5
    shot before
    xdotool key F1
    poll 10 open '[ "$(differing before open "$desktop_all")" -gt 2000 ]' || fail "F1 showed no help box"
    kill -TERM "$app_pid"
    expect_exit "SIGTERM with the help box open"
    ;;

  close)
    [ -x "$wm_delete" ] || { echo "close needs the wm_delete helper"; exit 2; }
    start_app /C:Lon
    wait_for_map
    "$wm_delete" "$win_id" || fail "could not ask the host window to close"
    expect_exit "closing the host window"
    ;;

  nosdl)
    # SDL is loaded only for a session without an X display: not for the runs that need no
    # window, and not for a windowed start on X, native or in the box, which the X host shows.
    # The loader's record of the files it opens shows the X library for the windowed start
    # (which also proves the record is read right).
    sdl_opened() { grep -cE 'file=libSDL2' "$1"; }
    (cd "$work" && LD_DEBUG=files "$veltrax" --version) >/dev/null 2>"$work/ld.version"
    (cd "$work" && LD_DEBUG=files "$veltrax" --help) >/dev/null 2>"$work/ld.help"
    (cd "$work" && LD_DEBUG=files "$veltrax" --check=VELTRAX.REF) >/dev/null 2>"$work/ld.check"
    (cd "$work" && LD_DEBUG=files "$veltrax" --snapshot="$work/snap.png" --desktop=${desk_w}x${desk_h}) >/dev/null 2>"$work/ld.snapshot"
    [ -s "$work/snap.png" ] || fail "--snapshot wrote no picture"
    for run in version help check snapshot; do
      grep -q 'file=' "$work/ld.$run" || fail "no loader record for --$run"
      [ "$(sdl_opened "$work/ld.$run")" -eq 0 ] || fail "--$run loaded SDL"
    done
    for run in native box; do
      args=()
      [ "$run" = box ] && args=(--scale=1 --desktop=${desk_w}x${desk_h})
      (cd "$work" && LD_DEBUG=files exec "$veltrax" "${args[@]}") >/dev/null 2>"$work/ld.$run" &
      app_pid=$!
      for i in $(seq 1 100); do
        [ -n "$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -1)" ] && break
        sleep 0.1
      done
      [ -n "$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -1)" ] || fail "no window for the $run start"
      grep -qE 'file=libX11' "$work/ld.$run" || fail "no record of the X library for the $run start"
      [ "$(sdl_opened "$work/ld.$run")" -eq 0 ] || fail "the $run start on X loaded SDL"
      kill "$app_pid"; wait "$app_pid" 2>/dev/null; app_pid=""
    done
    ;;

  composecache)
    # A windowed start offers the X library a folder of the user's own for its parsed compose
    # table, under the user's cache folder, unless the user named one.
    # The second copy reads a file of its own: the program opens its file for itself alone
    # while reading it, so two copies started together on one file may find it taken.
    mkdir -p "$work/home" "$work/cache" "$work/second"
    cp "$work/VELTRAX.REF" "$work/second/VELTRAX.REF"
    (cd "$work/second" && HOME="$work/home" XDG_CACHE_HOME="$work/cache" XCOMPOSECACHE="$work/named" \
      exec "$veltrax" --scale=1 --desktop=${desk_w}x${desk_h}) >/dev/null 2>&1 &
    named_pid=$!
    export HOME="$work/home"
    unset XDG_CACHE_HOME XCOMPOSECACHE
    start_app /C:Lon
    wait_for_map
    folder="$work/home/.cache/veltrax/compose"
    [ -d "$folder" ] || fail "no compose cache folder at $folder"
    [ "$(stat -c %a "$folder")" = 700 ] || fail "the compose cache folder is open to others: $(stat -c %a "$folder")"
    [ -z "$(ls -A "$work/cache")" ] || fail "a folder was made though the user named one: $(ls -A "$work/cache")"
    # The X library writes its copy for a user other than root.
    if [ "$(id -u)" -ne 0 ]; then
      poll 10 cached '[ -n "$(ls -A "$folder")" ]' || fail "the X library kept no compose table in $folder"
    fi
    kill "$named_pid" 2>/dev/null || true
    ;;

  clock)
    start_app /C:Lon
    wait_for_map
    # Clock slot 1: ClockPos 2 340, ClockSize 120 140 from the file, face CLR_BLUE (0000FF).
    clock_area=$(rect_of 2 340 120 140)
    poll 10 clock '[ "$(count_colour clock "$clock_area" 0000FF)" -gt 2000 ]' ||
      fail "no clock face (0000FF) where the London clock should be"
    # Make the clock the active window, then close it from the keyboard.
    xdotool mousemove $((win_x + 62)) $((win_y + desk_h - 400)) click 1
    sleep 0.3
    xdotool key alt+F4
    poll 10 closed '[ "$(count_colour closed "$desktop_all" 0000FF)" -eq 0 ]' ||
      fail "the clock face colour is still on the screen after Alt+F4 ($(count_colour closed "$desktop_all" 0000FF) pels)"
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended when its clock was closed"
    map_shown closed || fail "the map is gone after closing the clock"
    ;;

  *)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
keep_shots
echo "PASS ($case_name)"
