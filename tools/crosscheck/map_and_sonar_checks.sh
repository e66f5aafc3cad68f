#!/usr/bin/env bash
# Runs the cross-checks of the map, the bearing line, the seafloor view and
# the proximity sonar on the default sea: key scripts and runs in a scratch
# folder, then the independent models (map_dots.py, bearing_lines.py,
# seafloor_view.py, proximity_strip.py). Exit status 1 if any differs.
# Usage: map_and_sonar_checks.sh [BIN_DIR] [WORK_DIR]
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd) || exit 1
if [ $# -ge 2 ]; then
  work=$2
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
run="$bin/bathysim-run"
mkdir -p "$work" && cd "$work" || exit 1
cp "$root"/data/*.sub .
# A start beside the island, heading west towards it.
sed '1s/.*/ 1961 ,ocean, 47.5 , 37.2 , 5.5 , 2 , 0 /' setup.sub > island.sub
failed=0
check() { "$@" | tail -1; [ "${PIPESTATUS[0]}" -eq 0 ] || failed=1; }
repeat() { for _ in $(seq 1 "$2"); do echo "0 $1"; done; }

# The whole map and centred maps at zooms 1, 6 and 50 around four starts.
printf '0 m\n' > whole.keys
printf '0 z\n' > z6.keys
{ echo '0 z'; repeat j 5; } > z1.keys
printf '0 z\n0 k\n' > z50.keys
for sc in setup trench sonar vents; do
  for k in whole z6 z1 z50; do
    "$run" --steps 1 --scenario $sc --keys $k.keys --trace $sc-$k.jsonl --screenshot $sc-$k.png >/dev/null
    check python3 "$here/map_dots.py" ocean.sub $sc-$k.jsonl $sc-$k.png
  done
done

# Bearing lines on the whole and the centred map.
python3 "$here/bearing_lines.py" --make lines_whole.keys 0 1 45 89 90 91 135 179 180 181 225 269 270 271 315 359
python3 "$here/bearing_lines.py" --make lines_centred.keys --centred 0 30 60 90 120 150 180 210 240 270 300 330
for k in lines_whole lines_centred; do
  for sc in setup sonar; do
    "$run" --steps 1 --scenario $sc --keys $k.keys --trace $sc-$k.jsonl --screenshot $sc-$k.png >/dev/null
    check python3 "$here/bearing_lines.py" ocean.sub $sc.sub $k.keys $sc-$k.jsonl $sc-$k.png
  done
done

# The seafloor view by the vents at 30, 50 and 100 % sonar power, turning.
for power in 30 50 100; do
  { echo '0 a'; echo '0 f'; repeat ']' $power; echo '0 o'; repeat F1 4; repeat Right 3; } > view$power.keys
  rm -rf frames_view$power && mkdir frames_view$power
  "$run" --steps 200 --scenario vents --keys view$power.keys --trace view$power.jsonl \
    --frames frames_view$power --every 1 >/dev/null
  check python3 "$here/seafloor_view.py" ocean.sub view$power.jsonl frames_view$power
done

# The proximity sonar and the strip: by the vents on the 1800 m page, and
# sinking beside the island at full power.
{ echo '0 f'; repeat ']' 50; repeat w 6; repeat F5 80; repeat Down 6; } > strip_vents.keys
{ echo '0 f'; repeat ']' 100; repeat F5 60; repeat Right 5; } > strip_island.keys
for pair in strip_vents:vents strip_island:island; do
  k=${pair%%:*}; sc=${pair##*:}
  rm -rf frames_$k && mkdir frames_$k
  "$run" --steps 400 --scenario $sc --keys $k.keys --trace $k.jsonl --frames frames_$k --every 1 >/dev/null
  check python3 "$here/proximity_strip.py" ocean.sub $k.jsonl frames_$k --keys $k.keys
done
[ $# -ge 2 ] && echo "work folder: $work"
exit $failed
