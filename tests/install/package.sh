#!/usr/bin/env bash
# The Debian package: made by CPack's DEB generator into a folder of its own, then its files,
# its control fields (the dependency line above all) and lintian's verdict.
# Usage: package.sh BUILD_DIR VERSION
. "$(dirname "$0")/lib.sh"
build=$1
version=$2

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$work/pkg/veltrax_${version}_amd64.deb
[ -f "$deb" ] || { ls "$work/pkg"; echo "FAIL: no $deb"; exit 1; }

dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' >"$work/contents"
for entry in "-rwxr-xr-x root/root ./usr/bin/veltrax" \
             "-rw-r--r-- root/root ./usr/share/veltrax/VELTRAX.REF" \
             "-rw-r--r-- root/root ./usr/share/veltrax/VELTRAX.DOC" \
             "-rw-r--r-- root/root ./usr/share/applications/veltrax.desktop" \
             "-rw-r--r-- root/root ./usr/share/icons/hicolor/32x32/apps/veltrax.png" \
             "-rw-r--r-- root/root ./usr/share/icons/hicolor/64x64/apps/veltrax.png" \
             "-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/veltrax.svg" \
             "-rw-r--r-- root/root ./usr/share/man/man1/veltrax.1.gz" \
             "-rw-r--r-- root/root ./usr/share/metainfo/org.veltrax.Veltrax.metainfo.xml" \
             "-rw-r--r-- root/root ./usr/share/doc/veltrax/copyright" \
             "-rw-r--r-- root/root ./usr/share/doc/veltrax/changelog.gz"; do
  grep -qxF -- "$entry" "$work/contents" || fail "the package lacks $entry"
done
# Nothing but the program's own files: no test programs, no libraries, nothing outside /usr.
extra=$(awk '$1 !~ /^d/ { print $3 }' "$work/contents" | grep -v -e '^./usr/bin/veltrax$' -e '^./usr/share/' )
[ -z "$extra" ] || fail "the package holds more: $extra"

dpkg-deb -I "$deb" >"$work/info"
field() { sed -n "s/^ $1: //p" "$work/info"; }
[ "$(field Package)" = veltrax ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Maintainer)" = "Veltrax developers <veltrax@veltrax.invalid>" ] || fail "Maintainer: $(field Maintainer)"
depends=$(field Depends)
# The packages of the shared libraries the program links (from dpkg-shlibdeps, with versions),
# SDL, which it loads to open a window, and the time-zone data and the font that it reads.
# Fontconfig is no dependency: it is asked only where the packaged font file is missing.
for dep in tzdata fonts-dejavu-core libc6 libstdc++6 libsdl2-2.0-0 libpng16-16 libfreetype6; do
  printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//' | grep -q "^$dep\( (>= [^)]*)\)\?$" ||
    fail "Depends lacks $dep: $depends"
done
printf '%s\n' "$depends" | grep -q "libc6 (>= " || fail "Depends has no shared-library versions: $depends"

# lintian: no errors; its warnings are shown.
lintian --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1
grep -v "running with root privileges" "$work/lintian"
grep -q "^E: " "$work/lintian" && fail "lintian reports errors"
finish
