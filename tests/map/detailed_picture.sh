#!/usr/bin/env bash
# Writes the golden picture of the detailed map (its client 1280 x 720 pels, on the headless
# desktop around it) to FILE.png, to be looked at, and says whether the test's checksum still
# holds; when it does not, the test's output gives the checksum of the picture just written.
# Usage: tests/map/detailed_picture.sh FILE.png [BUILD-FOLDER]   (default build folder: build)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
picture=${1:?usage: detailed_picture.sh FILE.png [BUILD-FOLDER]}
build=${2:-$root/build}
cmake --build "$build" -j4 --target map_detailed_test >/dev/null
case $picture in /*) ;; *) picture=$PWD/$picture ;; esac
if VELTRAX_DETAILED_PICTURE=$picture "$build/tests/map/map_detailed_test" \
  --gtest_filter=DetailedOutline.GoldenPictureAt1280x720 >"$picture.log" 2>&1; then
  echo "wrote $picture; the golden checksum holds"
else
  grep -E '0x[0-9a-f]+$' "$picture.log" || cat "$picture.log"
  echo "wrote $picture; the golden checksum does not hold (the picture's checksum is above)"
fi
rm -f "$picture.log"
