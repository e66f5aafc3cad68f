#!/usr/bin/env bash
# Serves the web page (build-web/web, made by tools/build-web.sh) on this
# machine only and prints its address: tools/serve-web.sh [port]
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8000}
dir=build-web/web
[ -f "$dir/bathysim.js" ] || { echo "build the page first: tools/build-web.sh"; exit 1; }
echo "bathysim: open http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$dir"
