#!/bin/sh
# Time and memory of the dive report on a long trace: bathysim-run traces
# the trench dive with every sensor on, mostly in a fast run (a million steps
# by default, some 69 hours of the mission and 5.7 GB of trace), then
# bathysim-report draws it. The peak memory is the largest sum of the
# resident sizes of the report and its worker processes, sampled every
# 0.1 s, besides the largest single process from /usr/bin/time.
#
#   bench/report_million.sh [steps]     (BUILD=<folder>, default build;
#                                        REPORT_PNG=<file> keeps the picture;
#                                        TMPDIR for the trace)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
steps=${1:-1000000}
work=$(mktemp -d "${TMPDIR:-/tmp}/report-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Sensors on, full ahead east down the wall for three minutes, then both
# tanks flooding, all stop and the fast run: the descent to the floor at
# 11000 m, and the rest of the run on the floor.
cat > "$work/trench.keys" <<'KEYS'
0 s
0 a
0 f
0 Enter
720 5
720 5
720 5
720 6
720 6
720 6
720 Backspace
720 Space
KEYS
start=$(date +%s.%N)
"$build/bin/bathysim-run" --dir "$root/data" --scenario trench --steps "$steps" \
  --keys "$work/trench.keys" --trace "$work/trace.jsonl" 2> /dev/null
end=$(date +%s.%N)
echo "trace: $steps steps, $(du -m "$work/trace.jsonl" | cut -f1) MB," \
  "written in $(echo "$end - $start" | bc) s"

# Warm the page cache so that the figure is the report's, not the disk's.
cat "$work/trace.jsonl" > /dev/null

/usr/bin/time -f "report: %e s wall, %U s user, %S s system, largest process %M KiB" \
  "$build/bin/bathysim-report" "$work/trace.jsonl" -o "${REPORT_PNG:-$work/report.png}" \
  > "$work/summary.txt" &
timer=$!
sleep 0.2
peak=0
while kill -0 "$timer" 2> /dev/null; do
  tree=$(ps -o pid= --ppid "$timer" | tr -d ' ')
  if [ -n "$tree" ]; then
    kids=$(ps -o pid= --ppid "$tree" | tr -d ' ' | tr '\n' ',')
    total=$(ps -o rss= -p "$tree,${kids%,}" 2> /dev/null | awk '{s += $1} END {print s + 0}')
    [ "$total" -gt "$peak" ] && peak=$total
  fi
  sleep 0.1
done
wait "$timer"
echo "report: largest sum over the report and its workers $((peak / 1024)) MiB"
echo "picture: $(du -k "${REPORT_PNG:-$work/report.png}" | cut -f1) KB"
cat "$work/summary.txt"
