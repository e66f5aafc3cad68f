#!/usr/bin/env bash
# Builds what is handed to users, in dist/ (or $OUT):
#   bathysim_VERSION_amd64.deb     the Debian packages, made by CPack from
#   libbathysim0_VERSION_amd64.deb a build of the release preset of its own
#   libbathysim-dev_VERSION_...    (build-package/, installed under /usr):
#   python3-bathysim_VERSION_...   one per install component
#                                  (packaging/CMakeLists.txt)
#   bathysim-web-VERSION.tar.gz    the page's files alone (web/page/ and the
#                                  WebAssembly program with its data, as
#                                  tools/build-web.sh builds them in
#                                  build-web/web) in one folder
#                                  bathysim-web-VERSION/, for any static server
#   tools/package.sh [deb|web]     (no argument: both)
# The package needs the set-up's test packages (tools/setup.sh test), the
# bundle emscripten's (tools/setup.sh web).
set -euo pipefail
what=${1:-all}
case $what in deb | web | all) ;; *) echo "usage: tools/package.sh [deb|web]" >&2; exit 2 ;; esac
cd "$(dirname "$0")/.."
out=$(mkdir -p "${OUT:-dist}" && cd "${OUT:-dist}" && pwd)
jobs=${JOBS:-4}
version=$(sed -n 's/^project(bathysim VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)

if [ "$what" != web ]; then
  # Compiled and linked hardened, with the flags Debian's own packages get
  # (stack protector, fortified calls, read-only relocations bound at start);
  # none of them touches the arithmetic.
  flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
  cmake --preset release -B build-package -DCMAKE_INSTALL_PREFIX=/usr \
    -DBATHYSIM_BENCH=OFF -DBATHYSIM_CAPTURE_RUNNER=OFF -DBATHYSIM_TESTS=OFF \
    -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(flags LDFLAGS)" \
    -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
  cmake --build build-package -j "$jobs"
  # CPack warns of the two control files named only to keep its ldconfig
  # calls out of the library's package (packaging/CMakeLists.txt says why):
  # those words are left out, any others shown.
  (cd build-package && cpack -B "$out/cpack" 2>&1 >/dev/null) | awk '
    /^CPackDeb: - Generating dependency list$/ { next }
    /^CPack Warning: Adding file to tar:$/ { held = $0; next }
    held != "" && /^#top level directory: / { held = held "\n" $0; next }
    held != "" && /^#missing file: .*\/no-ldconfig-calls\/post(inst|rm)$/ { held = ""; next }
    held != "" { print held; held = "" }
    { print }
    END { if (held != "") print held }' >&2
  for deb in "$out"/cpack/*.deb; do
    mv "$deb" "$out/"
    echo "package: $out/$(basename "$deb")"
  done
  rm -rf "$out/cpack"
fi

if [ "$what" != deb ]; then
  JOBS=$jobs tools/build-web.sh >/dev/null
  files=($(cd web/page && ls) bathysim.js bathysim.wasm bathysim.data)
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  mkdir "$stage/bathysim-web-$version"
  for f in "${files[@]}"; do cp "build-web/web/$f" "$stage/bathysim-web-$version/"; done
  chmod 644 "$stage/bathysim-web-$version"/*
  # The same bytes from the same files: names sorted, no owner, the release's date.
  date=$(sed -n 's/^## [^ ]* (\([0-9-]*\))$/\1/p' NEWS.md | head -1)
  tar -C "$stage" --sort=name --owner=0 --group=0 --numeric-owner --mtime="$date 00:00Z" \
    -cf - "bathysim-web-$version" | gzip -9n >"$out/bathysim-web-$version.tar.gz"
  echo "package: $out/bathysim-web-$version.tar.gz"
fi
