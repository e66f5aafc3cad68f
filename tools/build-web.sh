#!/usr/bin/env bash
# Builds the WebAssembly programs with emscripten (CMake preset "web"):
# build-web/bin/bathysim-run.js, the headless runner for node.
set -euo pipefail
cd "$(dirname "$0")/.."
# emscripten's optimizer needs the acorn module, which Debian keeps here.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j "${JOBS:-$(nproc)}"
