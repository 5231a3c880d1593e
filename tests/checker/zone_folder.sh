#!/usr/bin/env bash
# The checker and a snapshot with a time-zone database whose files are not what they should be:
# pipes and an endless device in place of a zone, of zone1970.tab, zone.tab and tzdata.zi, and a
# zone file whose header lies about its size. Nothing waits or reads without end; the zones are
# refused (an error of --check, the written offset for the clock).
# Usage: zone_folder.sh VELTRAX
set -u
program=$1
work=$(mktemp -d /tmp/veltrax-zonefolder.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

tz=$work/tz
mkdir -p "$tz/Test" "$work/folder"
cp /usr/share/zoneinfo/Asia/Kolkata "$tz/Test/Good"
mkfifo "$tz/Test/Pipe" "$tz/zone1970.tab" "$tz/zone.tab" "$tz/iso3166.tab"
ln -s /dev/zero "$tz/tzdata.zi"
ln -s /dev/zero "$tz/Test/Zero"
# 108 bytes whose header claims 2^28 transitions.
{ printf 'TZif'; head -c 28 /dev/zero; printf '\020\000\000\000\000\000\000\001\000\000\000\004'; head -c 64 /dev/zero; } >"$tz/Test/Lying"
[ "$(stat -c %s "$tz/Test/Lying")" -eq 108 ] || fail "the lying file is not 108 bytes"

line() { printf '%-61s\r\n' "$1"; }
{
  line '#ClockSize  120 140'
  line ' 72 50 E 19  0 N  5.30   Good, India'
  line '#Zone       Test/Good'
  line '  0  0 E  0  0 N  0.00   Pipe, Sea'
  line '#Zone       Test/Pipe'
  line '  0  0 E  1  0 N  0.00   Zero, Sea'
  line '#Zone       Test/Zero'
  line '  0  0 E  2  0 N  0.00   Lying, Sea'
  line '#Zone       Test/Lyin'
  line '  0  0 E  3  0 N  0.00   Lying2, Sea'
  line '#Zone       Test/Lying'
} >"$work/folder/VELTRAX.REF"

report=$(cd "$work/folder" && TZDIR="$tz" timeout 20 "$program" --check --suggest-zones 2>&1)
status=$?
[ "$status" -eq 124 ] && fail "--check waited"
[ "$status" -eq 1 ] || fail "--check exit status $status, not 1"
for zone in Pipe Zero Lying; do
  grep -q "'Test/$zone' in columns 12-.* is no zone of the time-zone database" <<<"$report" ||
    fail "--check did not refuse Test/$zone"
done
grep -q "zone Test/Good (offset now +5 h 30 min" <<<"$report" || fail "--check refused the good zone"
grep -q "no zone suggestions" <<<"$report" || fail "--check did not say the tables can't be read"

(cd "$work/folder" && TZDIR="$tz" timeout 20 "$program" --snapshot="$work/snap.png" --at=12:00 /C:Good /C:Pipe /C:Zero /C:Lying2)
status=$?
[ "$status" -eq 124 ] && fail "the snapshot waited"
[ "$status" -eq 0 ] || fail "snapshot exit status $status"
[ -s "$work/snap.png" ] || fail "no snapshot"

if [ "$failures" -ne 0 ]; then
  echo "$report" | tail -20
  exit 1
fi
echo "all checks passed"
