#!/usr/bin/env bash
# The tree that cmake --install makes: every file in its place, the installed program starting
# from another folder with an empty HOME on the installed reference file, the desktop entry and
# the catalogue entry valid, the manual page free of warnings, and the icons the picture of
# icon 205.
# Usage: tree.sh STAGE BUILD_PROGRAM SOURCE_DIR
. "$(dirname "$0")/lib.sh"
stage=$1
build_program=$2
source_dir=$3

for f in bin/veltrax share/veltrax/VELTRAX.REF share/veltrax/VELTRAX.DOC share/veltrax/VELTRAX.GAZ \
         share/applications/veltrax.desktop \
         share/icons/hicolor/32x32/apps/veltrax.png share/icons/hicolor/64x64/apps/veltrax.png \
         share/icons/hicolor/scalable/apps/veltrax.svg share/man/man1/veltrax.1.gz \
         share/metainfo/org.veltrax.Veltrax.metainfo.xml share/doc/veltrax/copyright share/doc/veltrax/changelog.gz; do
  [ -f "$stage/$f" ] || fail "$f is not installed"
done
[ -x "$stage/bin/veltrax" ] || fail "bin/veltrax is not executable"
cmp -s "$source_dir/data/VELTRAX.REF" "$stage/share/veltrax/VELTRAX.REF" || fail "the installed VELTRAX.REF differs"
cmp -s "$source_dir/data/VELTRAX.DOC" "$stage/share/veltrax/VELTRAX.DOC" || fail "the installed VELTRAX.DOC differs"
cmp -s "$source_dir/data/VELTRAX.GAZ" "$stage/share/veltrax/VELTRAX.GAZ" || fail "the installed VELTRAX.GAZ differs"

# From another folder with an empty HOME the installed program reads the installed file: the
# same desktop as the build's program gives on the bundled file.
mkdir -p "$work/home" "$work/elsewhere"
snap "$stage/bin/veltrax" "$work/elsewhere" "$work/home" "$work/installed.png" /C:Lon 2>"$work/stderr" ||
  { fail "the installed program does not start"; cat "$work/stderr"; }
# A copy of data/, so that the running program's hold on its file never meets another check of
# the source tree's file.
mkdir -p "$work/data"
cp "$source_dir/data/VELTRAX.REF" "$work/data/"
snap "$build_program" "$work/data" "$work/home" "$work/bundled.png" /C:Lon ||
  fail "the build's program does not start on a copy of data/"
cmp -s "$work/installed.png" "$work/bundled.png" || fail "the installed program shows another desktop"
[ -z "$(ls -A "$work/home")" ] || fail "start-up wrote into HOME"

desktop-file-validate "$stage/share/applications/veltrax.desktop" || fail "desktop-file-validate"
grep -qx "Categories=Utility;Clock;" "$stage/share/applications/veltrax.desktop" || fail "desktop entry: categories"
grep -qx "Icon=veltrax" "$stage/share/applications/veltrax.desktop" || fail "desktop entry: icon"
appstreamcli validate --no-net "$stage/share/metainfo/org.veltrax.Veltrax.metainfo.xml" || fail "appstreamcli validate"
grep -q "<release version=\"$(sed -n 's/^Veltrax //p' <("$stage/bin/veltrax" --version))\"" \
  "$stage/share/metainfo/org.veltrax.Veltrax.metainfo.xml" || fail "metainfo: the release is not the program's version"

# The manual page: groff reports nothing at its strictest, and man renders it.
warnings=$(zcat "$stage/share/man/man1/veltrax.1.gz" | groff -ww -man -Tutf8 -z 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"
page=$(MANWIDTH=80 man -l "$stage/share/man/man1/veltrax.1.gz" 2>"$work/man.err" | col -b)
[ -s "$work/man.err" ] && fail "man -l: $(cat "$work/man.err")"
for word in "--init" "--check" "--snapshot" "--at=" "--desktop=" "--scale=" "XDG_CONFIG_HOME" \
            "share/veltrax/VELTRAX.REF" "EXIT STATUS" "EXAMPLES" "FILES"; do
  printf '%s\n' "$page" | grep -qF -- "$word" || fail "the manual page does not mention $word"
done

# The 64-pel icon is icon 205 pel for pel (its picture is drawn in the generated source), the
# 32-pel one its average over squares of four, the SVG well formed with the outline's polygons.
png=$stage/share/icons/hicolor/64x64/apps/veltrax.png
file "$png" | grep -q "64 x 64" || fail "64x64 icon: $(file "$png")"
file "$stage/share/icons/hicolor/32x32/apps/veltrax.png" | grep -q "32 x 32" || fail "32x32 icon size"
sed -n '3,66p' "$source_dir/resources/icon205.cpp" | sed 's|^// \?||' | awk '{ printf "%-64s\n", $0 }' >"$work/icon.expected"
convert "$png" -depth 8 txt:- |
  sed -nE 's/^([0-9]+),([0-9]+): \(([0-9]+),[0-9]+,[0-9]+,([0-9]+)\).*/\1 \2 \3 \4/p' |
  awk '{ row[$2] = row[$2] ($4 == 0 ? " " : ($3 > 127 ? "#" : ".")) } END { for (y = 0; y < 64; y++) print row[y] }' \
  >"$work/icon.actual"
cmp -s "$work/icon.expected" "$work/icon.actual" || { fail "the 64-pel icon is not icon 205"; diff "$work/icon.expected" "$work/icon.actual" | head; }
convert "$png" -filter box -resize 32x32 "$work/half.png"
diff_pels=$(compare -metric AE -fuzz 1% "$work/half.png" "$stage/share/icons/hicolor/32x32/apps/veltrax.png" null: 2>&1)
[ "$diff_pels" = 0 ] || fail "the 32-pel icon is not the 64-pel one halved ($diff_pels pels differ)"
python3 -c 'import sys, xml.dom.minidom as m; d = m.parse(sys.argv[1]); sys.exit(0 if len(d.getElementsByTagName("path")) > 10 else 1)' \
  "$stage/share/icons/hicolor/scalable/apps/veltrax.svg" || fail "the SVG icon is not well formed or has no outline"
finish
