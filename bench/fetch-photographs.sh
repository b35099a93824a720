#!/usr/bin/env bash
# Fetches photographs for the decode benchmark: Debian's plasma-workspace-wallpapers package
# (about 94 MB, downloaded with apt-get download, never committed), from which the largest JPEG
# file of each wallpaper is kept as OUTPUT_DIR/wallpaper_NAME.jpg. Photographs and rendered art,
# 400 x 250 up to 5120 x 2880, baseline and progressive, every common sampling and grey: the
# benchmark's own pictures are synthetic and smoother.
#
# Usage: fetch-photographs.sh OUTPUT_DIR
#   WALLPAPERS_DEB=FILE.deb uses a copy of the package already at hand instead of downloading.
#
# Writes OUTPUT_DIR/photographs.txt, one file name per line, once every file is in place; the
# benchmark decodes the files it names beside its own. Does nothing when that list exists.
set -euo pipefail

[ $# -eq 1 ] || { sed -n '8,9p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
out=$1
mkdir -p "$out"
[ -f "$out/photographs.txt" ] && exit 0

work=$(mktemp -d)
chmod 755 "$work"  # apt-get download writes as its own user where it can
trap 'rm -rf "$work"' EXIT

deb=${WALLPAPERS_DEB:-}
if [ -z "$deb" ]; then
  (cd "$work" && apt-get download plasma-workspace-wallpapers)
  deb=$(ls "$work"/plasma-workspace-wallpapers_*.deb)
fi
dpkg-deb -x "$deb" "$work/tree"

list=$out/photographs.txt.new
: > "$list"
for folder in "$work"/tree/usr/share/wallpapers/*/; do
  name=$(basename "$folder")
  largest=$(find "$folder" -name '*.jpg' -printf '%s %p\n' | sort -n | tail -n 1 | cut -d' ' -f2-)
  [ -n "$largest" ] || continue  # a wallpaper in PNG or SVG only
  cp "$largest" "$out/wallpaper_$name.jpg"
  echo "wallpaper_$name.jpg" >> "$list"
done
mv "$list" "$out/photographs.txt"
echo "$(wc -l < "$out/photographs.txt") photographs in $out"
