#!/usr/bin/env bash
# Builds bathysim twice (optimised, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite in both builds;
# first the WebAssembly build, whose runner under node the optimised build's
# tests compare with the native one.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
JOBS=$jobs tools/build-web.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"
