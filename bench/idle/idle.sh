#!/usr/bin/env bash
# The cost of sitting idle: Veltrax with eight clocks in a real window under Xvfb, side by side
# with `xclock -update 1` and plain `xclock`, for the same stretch of time. Prints the CPU time
# of each (utime+stime from /proc, and the scheduler's nanosecond sum), their ratios, and the
# memory and threads of each. Not a test: it only measures.
# Usage: bench/idle/idle.sh [VELTRAX] [SECONDS]   (defaults: build/veltrax, 60)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
veltrax=$(realpath "${1:-$root/build/veltrax}")
seconds=${2:-60}

for tool in Xvfb xdotool xclock; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (setup.sh installs it)"; exit 1; }
done
[ -x "$veltrax" ] || { echo "no program at $veltrax (build it first)"; exit 1; }

work=$(mktemp -d /tmp/veltrax-idle.XXXXXX)
pids=()
xvfb_pid=""
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 display <"$work/displayfd" || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$display"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

cp "$root/data/VELTRAX.REF" "$work/VELTRAX.REF"
(cd "$work" && exec "$veltrax" --scale=1 /C:London /C:Paris /C:Tokyo /C:Sydney \
   /C:Mumbai /C:Moscow /C:Rio /C:Honolulu) >"$work/veltrax.out" 2>&1 &
v=$!; pids+=("$v")
xclock -geometry 164x164+0+0 -update 1 >/dev/null 2>&1 &
x1=$!; pids+=("$x1")
xclock -geometry 164x164+0+200 >/dev/null 2>&1 &
x0=$!; pids+=("$x0")

# Wait until each has a window, then let start-up settle before measuring.
declare -A name=([$v]=veltrax [$x1]="xclock -update 1" [$x0]=xclock)
for p in "$v" "$x1" "$x0"; do
  for _ in $(seq 1 100); do
    kill -0 "$p" 2>/dev/null || { echo "${name[$p]} ended at start-up"; cat "$work/veltrax.out"; exit 1; }
    [ -n "$(xdotool search --onlyvisible --pid "$p" 2>/dev/null | head -1)" ] && break
    sleep 0.1
  done
done
sleep 2
[ -n "${IDLE_SHOT:-}" ] && command -v import >/dev/null && import -window root "$IDLE_SHOT"

hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Nanoseconds on the CPU, summed over the process's threads.
nanos() { cat /proc/"$1"/task/*/schedstat | awk '{ n += $1 } END { printf "%d\n", n }'; }

declare -A t0 n0 t1 n1
for p in "$v" "$x1" "$x0"; do t0[$p]=$(ticks "$p"); n0[$p]=$(nanos "$p"); done
sleep "$seconds"
for p in "$v" "$x1" "$x0"; do t1[$p]=$(ticks "$p"); n1[$p]=$(nanos "$p"); done

ms_ticks() { echo $(( (t1[$1] - t0[$1]) * 1000 / hz )); }
ms_nanos() { awk -v a="${n0[$1]}" -v b="${n1[$1]}" 'BEGIN { printf "%.1f", (b - a) / 1e6 }'; }
status() { awk -v k="$2" '$1 == k":" { print $2 }' "/proc/$1/status"; }

printf '%d s idle, CPU time in that stretch:\n' "$seconds"
printf '  %-22s %8s %12s %10s %8s %8s\n' program "ms(stat)" "ms(sched)" "RSS kB" "peak kB" threads
for entry in "veltrax (8 clocks):$v" "xclock -update 1:$x1" "xclock:$x0"; do
  name=${entry%%:*}; p=${entry##*:}
  printf '  %-22s %8d %12s %10s %8s %8s\n' "$name" "$(ms_ticks "$p")" "$(ms_nanos "$p")" \
    "$(status "$p" VmRSS)" "$(status "$p" VmHWM)" "$(status "$p" Threads)"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
echo "ratios of scheduler CPU time:"
echo "  veltrax / xclock -update 1 = $(ratio "$(ms_nanos "$v")" "$(ms_nanos "$x1")")"
echo "  veltrax / xclock           = $(ratio "$(ms_nanos "$v")" "$(ms_nanos "$x0")")"
echo "CPU since start (stat, ms): veltrax $(( $(ticks "$v") * 1000 / hz )), xclock -update 1 $(( $(ticks "$x1") * 1000 / hz )), xclock $(( $(ticks "$x0") * 1000 / hz ))"
