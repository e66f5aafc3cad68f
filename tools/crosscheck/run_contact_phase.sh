#!/bin/sh
# Runs the contact-phase cross-check on the shipped scenarios and on
# contacts.sub (a crowded sea next to the vehicle: a cruiser at the edge,
# fast and slow wanderers within hearing, a contact over land, one on the
# island shelf, an obstacle 5 m away, a vent, a contact above the surface,
# a shallow cavitating cruiser), with passive and active sonar on and a
# contact selected; the last run also checks the waterfall and map pixels.
# Usage: tools/crosscheck/run_contact_phase.sh BUILD/bin
set -e
bin=${1:?usage: $0 BUILD/bin}
here=$(cd "$(dirname "$0")" && pwd)
data=$here/../../data
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$data"/*.sub "$here/contacts.sub" "$work"/
printf '0 s\n0 a\n20 Tab\n' > "$work/basic.keys"
status=0
for scenario in setup sonar vents trench; do
  echo "== $scenario"
  "$bin/bathysim-run" --steps 400 --dir "$work" --scenario $scenario \
      --keys "$work/basic.keys" --trace "$work/$scenario.jsonl"
  python3 "$here/contact_phase.py" "$work/$scenario.jsonl" "$work/ocean.sub" || status=1
done
echo "== contacts, 2000 steps"
"$bin/bathysim-run" --steps 2000 --dir "$work" --scenario contacts \
    --keys "$here/contacts.keys" --trace "$work/contacts.jsonl"
python3 "$here/contact_phase.py" "$work/contacts.jsonl" "$work/ocean.sub" || status=1
echo "== contacts, 200 steps with the screen"
mkdir "$work/frames"
"$bin/bathysim-run" --steps 200 --dir "$work" --scenario contacts \
    --keys "$here/contacts.keys" --trace "$work/frames.jsonl" --frames "$work/frames" --every 1
python3 "$here/contact_phase.py" "$work/frames.jsonl" "$work/ocean.sub" --frames "$work/frames" || status=1
exit $status
