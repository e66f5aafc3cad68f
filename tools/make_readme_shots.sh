#!/bin/sh
# Remakes the screenshots of the default sea and its first dive for the
# documentation (the default-sea section of README.md) from the shipped data, with the
# headless runner, and the report of that dive (section "After the dive").
# Every shot is a fresh, deterministic run of the shipped scenario with a
# short key script, so the pictures follow the program whenever it changes.
#
#   tools/make_readme_shots.sh [path/to/bathysim-run] [output folder]
#
# Defaults: $BATHYSIM_RUN or build/bin/bathysim-run, and docs/images.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
run=${1:-${BATHYSIM_RUN:-$root/build/bin/bathysim-run}}
out=${2:-$root/docs/images}
data=$root/data

if [ ! -x "$run" ]; then
  echo "make_readme_shots.sh: no runner at $run (build it, or pass its path)" >&2
  exit 1
fi
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME SCENARIO STEPS: runs SCENARIO ("" = the default sea) for STEPS
# steps with the key script on standard input and keeps the final screen.
shot() {
  cat > "$work/$1.keys"
  "$run" --dir "$data" --scenario "$2" --steps "$3" --keys "$work/$1.keys" \
    --screenshot "$out/$1.png"
  echo "wrote $out/$1.png"
}

# The whole sea on the map: the island in the west basin, the seamounts.
shot default-sea-map "" 1 <<'EOF'
0 m
EOF

# The map centred on the vehicle off the island's east shore.
shot default-sea-island "" 1 <<'EOF'
0 z
EOF

# The first dive, one recording (tools/first-dive.keys) cut at four moments.
first_dive() {
  "$run" --dir "$data" --steps "$2" --keys "$root/tools/first-dive.keys" --screenshot "$out/$1.png"
  echo "wrote $out/$1.png"
}
first_dive first-dive-1-listen 240     # one minute at the surface: the waterfall
first_dive first-dive-2-descent 1100   # going down past 800 m towards the ridge
first_dive first-dive-3-crest 1660     # the crest in the seafloor view
first_dive first-dive-4-vent 1800      # in the vent's warm water

# The report of the whole first dive, made from its recording.
report=${BATHYSIM_REPORT:-$(dirname "$run")/bathysim-report}
"$report" "$root/tools/first-dive.keys" -o "$out/first-dive-report.png" \
  --title "The first dive: from the surface east of the island to the vent field" > /dev/null
echo "wrote $out/first-dive-report.png"

# The first dive heard: its sound (section "Sound") as a spectrogram.
"$run" --dir "$data" --steps 1800 --keys "$root/tools/first-dive.keys" --audio "$work/first-dive.wav" > /dev/null
/usr/bin/python3 "$root/tools/sound_spectrogram.py" "$work/first-dive.wav" "$out/sound-first-dive.png" \
  "The first dive (tools/first-dive.keys)"
echo "wrote $out/sound-first-dive.png"
