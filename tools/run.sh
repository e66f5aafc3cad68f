#!/usr/bin/env bash
# Builds bathysim and starts it on the default sea (answer Enter at the prompt).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/bin/bathysim "$@"
