#!/usr/bin/env bash
# Veltrax set-up: installs the Debian packages that are missing, configures and builds, then
# either starts the program on the bundled reference file (run) or runs the whole test suite
# twice, in the normal build and in a build with AddressSanitizer and UBSan (test).
set -euo pipefail
cd "$(dirname "$0")"
mode=${1:-run}
shift || true

packages=(build-essential cmake pkg-config git libcairo2-dev
          libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core libpng-dev
          libcctz-dev tzdata
          googletest libgtest-dev libbenchmark-dev
          xvfb xdotool imagemagick x11-apps xauth
          desktop-file-utils appstream lintian groff-base man-db dpkg-dev file)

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
build() {  # build <dir> <extra cmake args...>
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

case "$mode" in
  run)
    build build
    cd data && exec ../build/veltrax "$@"
    ;;
  test)
    build build -DVELTRAX_WERROR=ON
    ctest --test-dir build --output-on-failure -j "$jobs"
    build build-asan -DVELTRAX_WERROR=ON -DVELTRAX_SANITIZE=ON -DVELTRAX_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
    ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      ctest --test-dir build-asan --output-on-failure -j "$jobs"
    ;;
  *)
    echo "usage: ./setup.sh [run|test]" >&2
    exit 2
    ;;
esac
