#!/bin/sh
# Runs the keyboard and panel cross-check (panel_keys.py) on the default sea
# with the keys of panel_keys.keys: the trace, the text grid and the final
# screenshot against the independent model.
# Usage: tools/crosscheck/run_panel_keys.sh BUILD/bin [STEPS]
set -e
bin=${1:?usage: $0 BUILD/bin [STEPS]}
steps=${2:-600}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here"/../../data/*.sub "$work"/
"$bin/bathysim-run" --steps "$steps" --dir "$work" --keys "$here/panel_keys.keys" \
    --trace "$work/t.jsonl" --text "$work/g.txt" --screenshot "$work/s.png"
python3 "$here/panel_keys.py" --keys "$here/panel_keys.keys" --trace "$work/t.jsonl" \
    --text "$work/g.txt" --png "$work/s.png"
