#!/usr/bin/env bash
# Installs the Debian packages that one use of bathysim needs:
#   tools/setup.sh run    the window: a compiler, CMake, SDL2, stb, the console font
#   tools/setup.sh web    the page: emscripten, node, the font, python3 to serve it
#   tools/setup.sh [test] everything: the above, the test and benchmark tools,
#                         Chromium, GDAL, matplotlib, the package's checkers
#                         (lintian, desktop-file-validate, appstreamcli), and
#                         the browser test's npm packages (package-lock.json,
#                         npm ci; they use Debian's chromium and download no
#                         browser)
# Run it as root, or as a user who may use sudo. The packages are the same
# on the two releases it is checked on, Debian 13 (trixie) and Debian 12
# (bookworm), each taking its own versions of them.
set -euo pipefail
need=${1:-test}
run_packages=(
  cmake g++ make pkg-config
  libsdl2-dev libstb-dev
  console-data
)
web_packages=(
  cmake make
  libstb-dev console-data
  emscripten node-acorn nodejs binaryen
  python3
)
test_packages=(
  "${run_packages[@]}" "${web_packages[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev
  unifont
  xvfb xdotool x11-utils x11-apps imagemagick time strace gdb
  chromium
  libgdal-dev gdal-bin netcdf-bin
  python3-gdal python3-matplotlib python3-numpy
  pybind11-dev python3-dev python3-dask python3-distributed python3-pandas
  dpkg-dev lintian desktop-file-utils appstream man-db
)
case $need in
  run) packages=("${run_packages[@]}") ;;
  web) packages=("${web_packages[@]}") ;;
  test) packages=("${test_packages[@]}") ;;
  *) echo "usage: tools/setup.sh [run|web|test] (no argument: test, everything)" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm comes with some builds of node; Debian's own node needs its package.
if [ "$need" = test ] && ! command -v npm >/dev/null; then missing+=(npm); fi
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
if [ "$need" = test ] &&
   { [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; }; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
fi
