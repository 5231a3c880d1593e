#!/usr/bin/env bash
# End-to-end checks of the native windows: the program on its own X server (Xvfb) with a real
# window manager (openbox, started here) or with none, each frame an X window of its own,
# driven with xdotool and read back with xprop, xwininfo and ImageMagick.
# Usage: native_e2e.sh VELTRAX WM_DELETE CASE [X_DESTROY [X_ICONMASK]], CASE one of: windows nowm
# minimize icon delete menu modal move drag killx xerror scale2 boxscale stack stacknowm workarea
# (xerror needs X_DESTROY, windows X_ICONMASK). Exit 77: skipped.
set -u

veltrax=$(realpath "$1")
wm_delete=$2
case_name=$3
x_destroy=${4:-}
x_iconmask=${5:-}

for tool in Xvfb xdotool xprop xwininfo import convert compare; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed (the project's setup.sh installs it)"; exit 77; }
done
# E2E_WM names another window manager to try the checks with (openbox by default).
wm=${E2E_WM:-openbox}
with_wm=1
case "$case_name" in *nowm) with_wm=0 ;; esac
if [ "$with_wm" = 1 ] && ! command -v "$wm" >/dev/null 2>&1; then
  echo "SKIP: $wm is not installed (the project's setup.sh installs openbox)"
  exit 77
fi

work=$(mktemp -d /tmp/veltrax-native.XXXXXX)
xvfb_pid=""
wm_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; fi
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL ($case_name): $*"
  if [ -s "$work/stderr" ]; then echo "--- program's standard error:"; head -40 "$work/stderr"; fi
  if [ -n "${E2E_KEEP:-}" ]; then mkdir -p "$E2E_KEEP"; cp "$work"/*.png "$E2E_KEEP"/ 2>/dev/null; fi
  exit 1
}

screen_w=1024
screen_h=768
# At scale 2 the screen is twice as large each way: the desktop is the same 1024 x 768 pels.
if [ "$case_name" = scale2 ]; then
  screen_w=2048
  screen_h=1536
fi
. "$(dirname "$0")/xvfb.sh"
start_xvfb "$work" "$screen_w" "$screen_h" || true
[ -n "$display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$display"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
if [ "$with_wm" = 1 ]; then
  # The window manager with a home of its own, so that no user configuration changes it.
  mkdir -p "$work/home"
  wm_args=()
  [ "$wm" = openbox ] && wm_args=(--sm-disable)
  HOME="$work/home" "$wm" "${wm_args[@]}" >"$work/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 1 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || fail "$wm did not start: $(cat "$work/wm.log")"
fi

# A reference file of 63-byte lines with two places; a small map so that its pull-downs reach
# past its bottom edge.
ref_line() { printf '%-61s\r\n' "$1"; }
place() { printf '%-25s%-36s\r\n' "$1" "$2"; }
{
  ref_line "* Places and settings for the native window checks."
  ref_line "#ClockSize  120 140"
  if [ "$case_name" = menu ]; then ref_line "#MapSize    300 120"; fi
  place "  0  7 W 51 30 N  0.00" "London, England"
  place "139 45 E 35 41 N  9.00" "Tokyo, Japan"
} >"$work/VELTRAX.REF"

at=${AT:-12:00:00}
start_app() {  # start_app [arguments...]
  (cd "$work" && exec "$veltrax" --at="$at" /C:Lon /C:Tok "$@") >"$work/stdout" 2>"$work/stderr" &
  app_pid=$!
  local i n
  for i in $(seq 1 100); do
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended at start-up"
    n=$(xdotool search --onlyvisible --class veltrax 2>/dev/null | wc -l)
    [ "$n" -ge "${WANT_WINDOWS:-3}" ] && break
    sleep 0.1
  done
  sleep 0.5  # the first pictures are drawn
}

# The X window of the title (exact).
window_of() { xdotool search --name "^$1\$" 2>/dev/null | head -1; }
# x y width height of a window on the screen.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}
map_state() { xwininfo -id "$1" | awk '/Map State/ { print $3 }'; }
# The program's windows' pels against the headless picture of the same desktop: a snapshot of
# a desktop of the screen's size lays the frames out as the screen does. At scale N (the
# argument, 1 by default) the desktop is the screen's size / N, and its picture N x that.
expect_pels_of_snapshot() {
  local n=${1:-1}
  (cd "$work" && "$veltrax" --at="$at" --desktop=$((screen_w / n))x$((screen_h / n)) --scale="$n" \
    --snapshot="$work/snap.png" /C:Lon /C:Tok) || fail "no snapshot"
  local title id x y w h d
  for title in "London" "Tokyo" "- - THE VELTRAX - -"; do
    id=$(window_of "$title")
    [ -n "$id" ] || fail "no window titled \"$title\""
    read -r x y w h < <(geometry "$id")
    convert "$work/snap.png" -crop "${w}x${h}+${x}+${y}" +repage "$work/want.png"
    # The window manager's activations may still be on their way under load: the picture has
    # to come to the snapshot's within a few seconds.
    for _ in $(seq 1 30); do
      import -window "$id" "$work/win.png"
      d=$(compare -metric AE "$work/win.png" "$work/want.png" null: 2>&1 | awk '{ print int($1) }')
      [ "$d" -eq 0 ] && break
      sleep 0.1
    done
    [ "$d" -eq 0 ] || { cp "$work/win.png" "$work/got-$w.png"; fail "\"$title\" at $x,$y ${w}x${h}: $d pels differ from the headless picture"; }
  done
}

case "$case_name" in
  windows | nowm)
    start_app
    # Separate top-level windows, with their titles, class and the places from the file
    # (measured from the screen's bottom-left): the map at 2 60 400 x 280, clocks from 2 340.
    for spec in "- - THE VELTRAX - -|2 428 400 280" "London|2 288 120 140" "Tokyo|122 288 120 140"; do
      title=${spec%%|*}
      id=$(window_of "$title")
      [ -n "$id" ] || fail "no window titled \"$title\""
      [ "$(geometry "$id")" = "${spec#*|}" ] || fail "\"$title\" is at $(geometry "$id"), not ${spec#*|}"
      xprop -id "$id" WM_CLASS | grep -q '"veltrax", "Veltrax"' || fail "\"$title\": $(xprop -id "$id" WM_CLASS)"
      xprop -id "$id" _NET_WM_NAME | grep -qF "\"$title\"" || fail "\"$title\": $(xprop -id "$id" _NET_WM_NAME)"
      xprop -id "$id" _NET_WM_PID | grep -q "= $app_pid\$" || fail "\"$title\": $(xprop -id "$id" _NET_WM_PID)"
      xprop -id "$id" _MOTIF_WM_HINTS | grep -q "0x2, 0x0, 0x0" || fail "\"$title\" asks for decorations"
    done
    expect_pels_of_snapshot
    # The map's icon in WM_HINTS has a mask of its opaque pels, which are some of them.
    if [ -n "$x_iconmask" ]; then
      read -r what opaque differing < <("$x_iconmask" "$(window_of "- - THE VELTRAX - -")")
      [ "$what" = mask ] || fail "the map's WM_HINTS icon: $what $opaque $differing"
      [ "$opaque" -gt 0 ] && [ "$opaque" -lt 1024 ] && [ "$differing" -eq 0 ] ||
        fail "the icon mask has $opaque opaque pels, $differing not as the icon picture's alpha"
    fi
    if [ "$case_name" = nowm ]; then
      # Without a window manager a minimised clock is an icon window along the bottom.
      id=$(window_of London)
      xdotool windowfocus --sync "$id" 2>/dev/null || true
      xdotool mousemove 100 300 click 1
      xdotool key alt+F9
      sleep 0.5
      read -r x y w h < <(geometry "$id")
      [ "$w" -eq 70 ] && [ "$((y + h))" -gt $((screen_h - 70)) ] ||
        fail "the minimised clock is at $x,$y ${w}x${h}, not an icon window along the bottom"
      [ "$(map_state "$id")" = IsViewable ] || fail "the icon window is not shown"
    fi
    ;;

  minimize)
    start_app
    id=$(window_of London)
    xdotool windowminimize --sync "$id"
    sleep 0.3
    xprop -id "$id" WM_STATE | grep -q Iconic || fail "not iconified: $(xprop -id "$id" WM_STATE)"
    xprop -id "$id" _NET_WM_ICON | grep -q "Icon (32 x 32)" || fail "no 32-pel icon picture"
    xprop -id "$id" _NET_WM_ICON | grep -q "Icon (64 x 64)" || fail "no 64-pel icon picture"
    # Restored from the taskbar: back where it was, drawn as before.
    xdotool windowactivate --sync "$id"
    sleep 0.5
    [ "$(map_state "$id")" = IsViewable ] || fail "not restored"
    [ "$(geometry "$id")" = "2 288 120 140" ] || fail "restored at $(geometry "$id")"
    # With Tokyo active again, as at the start, every window is as the headless picture.
    xdotool windowactivate --sync "$(window_of Tokyo)"
    sleep 0.3
    expect_pels_of_snapshot
    ;;

  icon)
    # A minimised clock tells the time in its icon picture: it changes at the minute.
    AT=12:00:57
    at=$AT
    start_app
    id=$(window_of London)
    xdotool windowminimize --sync "$id"
    sleep 0.3
    xprop -notype -id "$id" 32c _NET_WM_ICON | md5sum >"$work/icon1"
    sleep 4
    xprop -notype -id "$id" 32c _NET_WM_ICON | md5sum >"$work/icon2"
    cmp -s "$work/icon1" "$work/icon2" && fail "the icon picture did not change at the minute"
    ;;

  delete)
    start_app
    "$wm_delete" "$(window_of London)" || fail "could not ask the clock to close"
    for _ in $(seq 1 30); do [ -z "$(window_of London)" ] && break; sleep 0.1; done
    [ -z "$(window_of London)" ] || fail "the clock's window is still there"
    kill -0 "$app_pid" 2>/dev/null || fail "closing a clock ended the program"
    "$wm_delete" "$(window_of "- - THE VELTRAX - -")" || fail "could not ask the map to close"
    for _ in $(seq 1 80); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app_pid" 2>/dev/null && fail "still running after the map was closed"
    wait "$app_pid"
    status=$?
    app_pid=""
    [ "$status" -eq 0 ] || fail "exit status $status"
    ;;

  menu)
    start_app
    map=$(window_of "- - THE VELTRAX - -")
    read -r mx my mw mh < <(geometry "$map")
    xdotool windowactivate --sync "$map"
    sleep 0.3
    import -window "$map" "$work/before.png"
    # F10 to the menu bar, right to "Map", Enter opens it: a pop-up of its own, past the frame.
    xdotool key F10 Right Return
    sleep 0.4
    popup=""
    for id in $(xdotool search --onlyvisible --class veltrax); do
      xwininfo -id "$id" | grep -q "Override Redirect State: yes" && popup=$id
    done
    [ -n "$popup" ] || fail "no pop-up window for the pull-down"
    read -r px py pw ph < <(geometry "$popup")
    [ "$py" -lt "$my" ] || [ "$((py + ph))" -gt "$((my + mh))" ] ||
      fail "the pull-down (${px},${py} ${pw}x${ph}) stays inside the frame (${mx},${my} ${mw}x${mh})"
    # Down to "Draw Latitude Lines", Enter chooses it: the map's client shows black dotted rows.
    xdotool key Down Down Down Down Down Down Return
    sleep 0.6
    [ -z "$(xdotool search --onlyvisible --class veltrax | grep -x "$popup")" ] || fail "the pull-down is still open"
    import -window "$map" "$work/after.png"
    before=$(convert "$work/before.png" -format %c histogram:info:- | awk 'toupper($3) == "#000000" { sub(":", "", $1); n += $1 } END { print n + 0 }')
    after=$(convert "$work/after.png" -format %c histogram:info:- | awk 'toupper($3) == "#000000" { sub(":", "", $1); n += $1 } END { print n + 0 }')
    [ "$after" -gt "$((before + 200))" ] || fail "no latitude lines: $before black pels before, $after after"
    # Opened again, the pull-down has the pointer: a click on the empty screen closes it.
    xdotool key F10 Right Return
    sleep 0.4
    open=0
    for id in $(xdotool search --onlyvisible --class veltrax); do
      xwininfo -id "$id" | grep -q "Override Redirect State: yes" && open=1
    done
    [ "$open" = 1 ] || fail "the pull-down did not open again"
    xdotool mousemove 900 100 click 1
    sleep 0.4
    for id in $(xdotool search --onlyvisible --class veltrax); do
      xwininfo -id "$id" | grep -q "Override Redirect State: yes" && fail "a click outside left the pull-down open"
    done
    ;;

  modal)
    start_app
    map=$(window_of "- - THE VELTRAX - -")
    xdotool windowactivate --sync "$map"
    xdotool key F1
    box=""
    for _ in $(seq 1 30); do
      for id in $(xdotool search --onlyvisible --class veltrax); do
        xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q DIALOG && box=$id
      done
      [ -n "$box" ] && break
      sleep 0.1
    done
    [ -n "$box" ] || fail "F1 opened no dialog window"
    xprop -id "$box" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$map")" || fail "not transient for the map: $(xprop -id "$box" WM_TRANSIENT_FOR)"
    xprop -id "$box" _NET_WM_STATE | grep -q MODAL || fail "not modal: $(xprop -id "$box" _NET_WM_STATE)"
    xdotool key Return
    sleep 0.4
    [ "$(map_state "$box" 2>/dev/null)" != IsViewable ] || fail "Enter did not close the box"
    ;;

  move)
    # Moved by the window manager, the clock is where the program thinks it is: its keyboard
    # Move starts from there.
    start_app
    id=$(window_of London)
    xdotool windowmove --sync "$id" 500 100
    sleep 0.3
    xdotool windowactivate --sync "$id"
    xdotool key alt+F7 Right Return
    sleep 0.4
    [ "$(geometry "$id")" = "508 100 120 140" ] || fail "after the move and one step right: $(geometry "$id")"
    ;;

  drag)
    # Dragging the title bar moves the clock and dragging its corner sizes it, through the
    # window manager (_NET_WM_MOVERESIZE); the clock is drawn again at its new size. The
    # program knows where the clock is though openbox took it in while it was being placed:
    # the press lands on its title bar.
    start_app
    id=$(window_of London)
    xdotool windowactivate --sync "$id"
    sleep 0.3
    drag() {  # drag X Y DX DY: press at X Y, move by DX DY in four steps, release
      xdotool mousemove "$1" "$2" mousedown 1
      sleep 0.2
      for step in 1 2 3 4; do xdotool mousemove $(($1 + $3 * step / 4)) $(($2 + $4 * step / 4)); sleep 0.1; done
      xdotool mouseup 1
      sleep 0.4
    }
    drag 60 302 200 100
    [ "$(geometry "$id")" = "202 388 120 140" ] || fail "after dragging the title by 200,100: $(geometry "$id")"
    drag 321 527 60 60
    [ "$(geometry "$id")" = "202 388 180 200" ] || fail "after dragging the corner by 60,60: $(geometry "$id")"
    import -window "$id" "$work/sized.png"
    face=$(convert "$work/sized.png" -format %c histogram:info:- | awk 'toupper($3) == "#0000FF" { sub(":", "", $1); n += $1 } END { print n + 0 }')
    [ "$face" -gt 25000 ] || fail "the clock was not drawn at its new size: $face face pels"
    ;;

  xerror)
    # Another client destroys a clock's window: the errors its requests then meet are
    # reported, and the program goes on showing the rest.
    [ -x "$x_destroy" ] || { echo "xerror needs the x_destroy helper"; exit 2; }
    start_app
    "$x_destroy" "$(window_of London)" || fail "could not destroy the clock's window"
    sleep 0.5
    map=$(window_of "- - THE VELTRAX - -")
    xdotool windowactivate --sync "$(window_of Tokyo)"
    xdotool key alt+F9
    sleep 0.5
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
    grep -qE "X error|destroyed by another client" "$work/stderr" || fail "nothing reported on standard error"
    xprop -id "$(window_of Tokyo)" WM_STATE | grep -q Iconic || fail "the program no longer answers: Tokyo did not minimise"
    [ "$(map_state "$map")" = IsViewable ] || fail "the map is gone"
    ;;

  scale2)
    # At scale 2 each window is twice its size each way on the screen, drawn at the screen's
    # resolution: its pels are the headless picture at scale 2, not the one at scale 1
    # enlarged.
    start_app --scale=2
    for spec in "- - THE VELTRAX - -|4 856 800 560" "London|4 576 240 280" "Tokyo|244 576 240 280"; do
      title=${spec%%|*}
      id=$(window_of "$title")
      [ -n "$id" ] || fail "no window titled \"$title\""
      [ "$(geometry "$id")" = "${spec#*|}" ] || fail "\"$title\" is at $(geometry "$id") on the screen, not ${spec#*|}"
    done
    expect_pels_of_snapshot 2
    (cd "$work" && "$veltrax" --at="$at" --desktop=$((screen_w / 2))x$((screen_h / 2)) --scale=2 --pixelated \
      --snapshot="$work/pixelated.png" /C:Lon /C:Tok) || fail "no pixelated snapshot"
    d=$(compare -metric AE "$work/snap.png" "$work/pixelated.png" null: 2>&1 | awk '{ print int($1) }')
    [ "$d" -gt 1000 ] || fail "the picture at scale 2 is the one at scale 1 enlarged ($d pels differ)"
    ;;

  boxscale)
    # The box at a scale whose window the 1024 x 768 screen cannot show is refused with a
    # message that names one that fits; at no scale, the largest that fits is taken.
    status=0
    (cd "$work" && timeout 10 "$veltrax" --desktop=640x480 --scale=2 /C:Lon) >"$work/stdout" 2>"$work/stderr" ||
      status=$?
    [ "$status" -eq 1 ] || fail "exit status $status for --scale=2 on 1024 x 768, not 1"
    grep -q -- "--scale=2 makes a window of 1280 x 960 pels, larger than the 1024 x 768 screen (--scale=1 fits)" \
      "$work/stderr" || fail "no such message: $(cat "$work/stderr")"
    WANT_WINDOWS=1 start_app --desktop=640x480
    read -r _ _ w h < <(geometry "$(xdotool search --onlyvisible --class veltrax | head -1)")
    [ "$w" -eq 640 ] && [ "$h" -eq 480 ] || fail "the box is $w x $h, not 640 x 480"
    ;;

  killx)
    start_app
    kill -KILL "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
    start=$(date +%s%N)
    for _ in $(seq 1 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.01; done
    kill -0 "$app_pid" 2>/dev/null && fail "still running a second after the X server went"
    wait "$app_pid"
    status=$?
    app_pid=""
    ms=$((($(date +%s%N) - start) / 1000000))
    [ "$status" -eq 1 ] || fail "exit status $status, not 1"
    grep -q "lost the connection to the X display" "$work/stderr" || fail "no message on standard error"
    echo "ended $ms ms after the X server"
    ;;

  stack | stacknowm)
    # Raised through the window manager (or, with none, by another client) the clock is on top
    # in the program's z-order too: Alt+Esc makes the bottom frame of that order the active one,
    # whose title bar the program draws in the active colour (a window manager that keeps
    # programs from taking the focus may leave the screen's focus where it is).
    start_app
    map=$(window_of "- - THE VELTRAX - -")
    lon=$(window_of London)
    tok=$(window_of Tokyo)
    pel_at() { import -window root -crop "1x1+$1+$2" +repage txt:- | awk 'NR == 2 { print $3 }'; }
    # London, the map and Tokyo activated in turn: Tokyo on top, London at the bottom.
    for id in "$lon" "$map" "$tok"; do
      if [ "$with_wm" = 1 ]; then xdotool windowactivate --sync "$id"; else xdotool windowfocus --sync "$id"; fi
      sleep 0.3
    done
    active=$(pel_at 180 295)  # Tokyo's title bar
    [ "$active" != "$(pel_at 60 295)" ] || fail "London's title bar is as Tokyo's, active: $active"
    # The screen's top window of the program's.
    top_of() {
      xwininfo -root -tree | awk -v a="$(printf '0x%x' "$map")" -v b="$(printf '0x%x' "$lon")" \
        -v c="$(printf '0x%x' "$tok")" '$1 == a || $1 == b || $1 == c { print $1; exit }'
    }
    xdotool windowraise "$lon"
    sleep 0.5
    # The program follows and pushes no order of its own back: London stays on top.
    [ "$(top_of)" = "$(printf '0x%x' "$lon")" ] || fail "London did not stay on top: $(top_of) is"
    xdotool key --window "$tok" alt+Escape
    for _ in $(seq 1 30); do [ "$(pel_at 200 435)" = "$active" ] && break; sleep 0.1; done
    [ "$(pel_at 200 435)" = "$active" ] || fail "Alt+Esc did not make the map active: its title bar is $(pel_at 200 435)"
    [ "$(pel_at 60 295)" != "$active" ] || fail "Alt+Esc made London active, the bottom one before the raise"
    ;;

  activate)
    # A window the program activates on the user's command is made active on the screen by the
    # window manager (the request carries the time of the key that asked). Show any Clocks, on
    # keys sent as the user's rather than to a window, makes each clock active in turn, so a
    # clock has the screen's focus after it, not the map.
    start_app
    map=$(window_of "- - THE VELTRAX - -")
    xdotool windowactivate --sync "$map"
    sleep 0.3
    [ "$(xdotool getactivewindow)" = "$map" ] || fail "the map is not active to begin with"
    # F10 to the menu bar on "Clock", Enter opens it, down to "Show any Clocks behind Map".
    xdotool key F10 Return Down Down Return
    clocks=" $(window_of London) $(window_of Tokyo) "
    for _ in $(seq 1 30); do case "$clocks" in *" $(xdotool getactivewindow) "*) break ;; esac; sleep 0.1; done
    case "$clocks" in
      *" $(xdotool getactivewindow) "*) ;;
      *) fail "no clock is active after Show any Clocks: $(xdotool getactivewindow) is, the map $map" ;;
    esac
    ;;

  workarea)
    # The work area the window manager publishes later (a panel came) is the one a maximised
    # frame fills, and a maximised frame follows it when it changes again (the panel went).
    start_app
    map=$(window_of "- - THE VELTRAX - -")
    xdotool windowactivate --sync "$map"
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 40, 1024, 700"
    sleep 0.3
    xdotool key --window "$map" alt+F10
    for _ in $(seq 1 30); do [ "$(geometry "$map")" = "0 40 1024 700" ] && break; sleep 0.1; done
    [ "$(geometry "$map")" = "0 40 1024 700" ] || fail "maximised at $(geometry "$map"), not 0 40 1024 700"
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 1024, 740"
    for _ in $(seq 1 30); do [ "$(geometry "$map")" = "0 0 1024 740" ] && break; sleep 0.1; done
    [ "$(geometry "$map")" = "0 0 1024 740" ] || fail "still at $(geometry "$map") after the work area changed"
    ;;

  *)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
echo "PASS ($case_name)"
