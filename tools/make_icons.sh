#!/usr/bin/env bash
# Draws the menu icon from the program's own panel: bathysim-run dives the
# first dive's first 200 steps (tools/first-dive.keys), takes the 640 x 480
# screenshot, and the island on the sonar map (a 64 x 64 square) is scaled
# to each size of the hicolor icon theme: crisp (whole pixels) upwards,
# averaged downwards. No time stamps go into the PNGs, so remaking changes
# no bytes.
#   tools/make_icons.sh BATHYSIM-RUN OUTDIR   (writes OUTDIR/NxN/bathysim.png)
set -euo pipefail
runner=$(realpath "$1")
out=$2
keys=$(realpath "$(dirname "$0")/first-dive.keys")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$runner" --steps 200 --scenario setup --keys "$keys" --screenshot panel.png)
png=(-strip -define png:exclude-chunks=date,time)
convert "$work/panel.png" -crop 64x64+65+308 +repage "${png[@]}" "$work/island.png"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$out/${size}x${size}"
  if [ "$size" -ge 64 ]; then filter=point; else filter=box; fi
  convert "$work/island.png" -filter "$filter" -resize "${size}x${size}" "${png[@]}" \
    "$out/${size}x${size}/bathysim.png"
done
