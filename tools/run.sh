#!/usr/bin/env bash
# Builds the window program bathysim (and the shipped data beside it; not
# the tests or benchmarks) and starts it in the folder this is called from,
# so that saves and screenshots land there (the default sea is found in the
# build's data folder). Arguments go to bathysim: tools/run.sh --pace 100
set -euo pipefail
here=$(pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target bathysim
cd "$here"
exec "$root/build/bin/bathysim" "$@"
