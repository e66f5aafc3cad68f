#!/usr/bin/env bash
# Serves the web page (build-web/web, made by tools/build-web.sh) on this
# machine only (127.0.0.1, the page's own files and nothing else) and prints
# its address: tools/serve-web.sh [port]
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8000}
dir=build-web/web
[ -f "$dir/bathysim.js" ] || { echo "build the page first: tools/build-web.sh"; exit 1; }
# Only the page's own files: no folder listings, no link out of the folder.
exec /usr/bin/python3 tools/serve_web.py "$dir" "$port"
