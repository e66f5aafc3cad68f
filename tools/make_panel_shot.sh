#!/bin/sh
# Remakes the annotated picture of the panel for the README's section
# "Reading the panel": a headless run of the first dive just after the
# vehicle has left the surface, with a contact selected, scaled up twice and
# marked with the numbers that the section's table explains.
#
#   tools/make_panel_shot.sh [path/to/bathysim-run] [output.png]
#
# Defaults: $BATHYSIM_RUN or build/bin/bathysim-run, and
# docs/images/panel-annotated.png. Needs ImageMagick (convert). The PNG
# carries no time stamp, so an unchanged panel gives the same bytes.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
run=${1:-${BATHYSIM_RUN:-$root/build/bin/bathysim-run}}
out=${2:-$root/docs/images/panel-annotated.png}
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The first dive's listening keys (its recording up to "# after a minute"),
# then: select a contact, flood the fore tank and go full ahead; the picture
# is taken 23 seconds later.
sed -n -e '/^# after a minute/q' -e '/^#/d' -e p "$root/tools/first-dive.keys" > "$work/panel.keys"
cat >> "$work/panel.keys" <<'KEYS'
236 Tab
237 5
237 5
237 5
237 Enter
300 Tab
KEYS
"$run" --dir "$root/data" --steps 330 --keys "$work/panel.keys" --screenshot "$work/panel.png"

# Boxes in screen pixels (x0 y0 x1 y1), the number written beside each and
# where its tag goes: l left of the box, r right of it, a above its left end
# (a text cell is 8 x 16 pixels).
boxes="
1 80 0 376 16 l
2 424 0 640 16 l
3 80 16 392 32 l
4 424 16 640 32 l
5 80 32 232 48 l
6 424 32 576 48 l
7 80 48 232 80 l
8 240 48 304 80 l
9 424 48 600 80 l
10 424 80 600 112 l
11 424 112 640 128 l
12 318 33 413 128 l
13 112 96 288 128 l
14 0 112 80 128 r
15 0 129 364 222 r
16 512 144 640 160 l
17 424 160 600 176 l
18 424 176 600 192 l
19 424 192 600 208 l
20 424 208 512 256 l
21 300 224 352 480 b
22 5 230 297 447 a
23 356 230 418 460 a
24 424 272 568 368 l
25 568 240 640 384 l
"
echo "$boxes" | while read -r n x0 y0 x1 y1 at; do
  [ -n "$n" ] || continue
  # Twice the size; the box just around the area, the number in a tag
  # beside it so that it hides nothing of the panel.
  case $at in
    l) tx=$((x0 * 2 - 22)) ty=$((y0 * 2)) ;;
    r) tx=$((x1 * 2 + 2)) ty=$((y0 * 2)) ;;
    a) tx=$((x0 * 2)) ty=$((y0 * 2 - 17)) ;;
    b) tx=$((x0 * 2 - 24)) ty=$((y1 * 2 - 60)) ;;
  esac
  echo "stroke '#ff40ff' stroke-width 2 fill none rectangle $((x0 * 2)),$((y0 * 2)) $((x1 * 2 - 1)),$((y1 * 2 - 1))"
  echo "stroke none fill '#ff40ff' rectangle $tx,$ty $((tx + 21)),$((ty + 16))"
  echo "fill black text $((tx + 2)),$((ty + 13)) '$n'"
done > "$work/draw.mvg"
convert "$work/panel.png" -filter point -resize 200% -font "$font" -pointsize 13 \
  -draw "$(cat "$work/draw.mvg")" -define png:exclude-chunks=date,time "$out"
echo "wrote $out"
