#!/usr/bin/env bash
# Runs every fuzz target (or the ones named) for SECONDS each, all at once, on a copy of its
# seed corpus, and fails when any of them finds a crash, a leak, a hang or undefined behaviour.
# Usage: fuzz/run.sh BUILD_DIR SECONDS [TARGET...]
#        (targets: reffile checker placeline options startup zonefile)
set -u
build=$(realpath "$1")
seconds=$2
shift 2
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(reffile checker placeline options startup zonefile)
here=$(cd "$(dirname "$0")" && pwd)
work="$build/fuzz-work"
mkdir -p "$work"

declare -A pids
for t in "${targets[@]}"; do
  seeds=$t
  [ "$t" = checker ] && seeds=reffile  # the checker takes the same bytes as the loader
  mkdir -p "$work/$t" "$work/$t-findings"
  # New inputs go to the first folder (the work copy); the seeds in the tree stay as they are.
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=16384 \
    -print_final_stats=1 -artifact_prefix="$work/$t-findings/" "$work/$t" "$here/corpus/$seeds" \
    >"$work/$t.log" 2>&1 &
  pids[$t]=$!
done

failed=0
for t in "${targets[@]}"; do
  if wait "${pids[$t]}"; then
    runs=$(grep -a -o 'stat::number_of_executed_units: *[0-9]*' "$work/$t.log" | grep -o '[0-9]*$')
    echo "fuzz_$t: ${runs:-?} runs in ${seconds} s, no findings"
  else
    failed=1
    echo "fuzz_$t: FAILED; the input is in $work/$t-findings/, the log follows"
    tail -60 "$work/$t.log"
  fi
done
exit $failed
