#!/usr/bin/env bash
# Installs the Debian packages that bathysim needs to build, run and test,
# then the browser test's npm packages (package-lock.json, npm ci; they use
# Debian's chromium and download no browser). Run it as root, or as a user
# who may use sudo.
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  libsdl2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  console-data unifont
  xvfb xdotool x11-utils x11-apps imagemagick time strace
  libstb-dev
  emscripten node-acorn nodejs binaryen chromium
  libgdal-dev gdal-bin netcdf-bin
  python3-gdal python3-matplotlib python3-numpy
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm comes with some builds of node; Debian's own node needs its package.
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
else
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
cd "$(dirname "$0")/.."
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
fi
