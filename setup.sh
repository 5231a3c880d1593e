#!/usr/bin/env bash
# Veltrax set-up: installs the Debian packages that are missing, configures and builds, then
# either starts the program on the bundled reference file (run: only what the program needs is
# installed and built) or checks the layout of the C++ files and runs the whole test suite twice,
# in the normal build and in a build with AddressSanitizer and UBSan, then each fuzz target for
# half a minute in a clang build of its own (test). The same builds are the presets of
# CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")"
mode=${1:-run}
shift || true

# What the program itself needs to build and run; the tests, benchmarks, fuzz targets and
# install checks need the rest.
program_packages=(build-essential cmake pkg-config
                  libsdl2-dev libx11-dev libxrender-dev libxext-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core libpng-dev
                  libcctz-dev tzdata)
test_packages=(git libcairo2-dev
               googletest libgtest-dev libbenchmark-dev
               xvfb xdotool imagemagick x11-apps x11-utils x11-xserver-utils xauth openbox
               desktop-file-utils appstream lintian groff-base man-db dpkg-dev file python3
               clang libclang-rt-14-dev clang-format)
packages=("${program_packages[@]}")
[ "$mode" = run ] || packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
build() {  # build <dir> <extra cmake args...> [--target T]
  local dir=$1; shift
  local args=() target=()
  while [ $# -gt 0 ]; do
    if [ "$1" = --target ]; then target=(--target "$2"); shift 2; else args+=("$1"); shift; fi
  done
  cmake -S . -B "$dir" "${args[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs" "${target[@]}"
}

case "$mode" in
  run)
    # The program alone: no tests, benchmarks or fuzz targets are built.
    build build -DVELTRAX_TESTS=OFF -DVELTRAX_BENCH=OFF --target veltrax
    cd data && exec ../build/veltrax "$@"
    ;;
  test)
    build build -DVELTRAX_WERROR=ON -DVELTRAX_TESTS=ON -DVELTRAX_BENCH=ON
    # The layout check comes first but does not stop the tests: its verdict is given at the end.
    format_ok=1
    tools/format-check || format_ok=0
    ctest --test-dir build --output-on-failure -j "$jobs"
    build build-asan -DVELTRAX_WERROR=ON -DVELTRAX_SANITIZE=ON -DVELTRAX_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
    ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      ctest --test-dir build-asan --output-on-failure -j "$jobs"
    # The fuzz targets: clang with libFuzzer, ASan and UBSan, a configuration of its own so the
    # normal build stays GCC. Each target runs for about 30 s on its seed corpus, all at once.
    CC=clang CXX=clang++ build build-fuzz -DVELTRAX_FUZZ=ON -DVELTRAX_SDL=OFF -DVELTRAX_BENCH=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo --target fuzz_all
    rm -rf build-fuzz/fuzz-work
    fuzz/run.sh build-fuzz "${VELTRAX_FUZZ_SECONDS:-30}"
    if [ "$format_ok" -eq 0 ]; then
      echo "The tests pass, but files differ from .clang-format (tools/format-check above)." >&2
      exit 1
    fi
    ;;
  *)
    echo "usage: ./setup.sh [run|test]" >&2
    exit 2
    ;;
esac
