#!/usr/bin/env bash
# The Debian package as CPack makes it from this build: what it holds (the
# programs, the sea, the report's modules where Debian's python3 finds them,
# no compiled Python, the manual pages, menu entry, icons, metadata, docs),
# what it depends on, its maintainer scripts; the programs in it answer
# --version; the manual pages say what each program's --help says and
# bathysim(6) holds every row of the key card; lintian finds no error and
# no warning the README's packaging section does not explain;
# desktop-file-validate and appstreamcli pass. Exit 77 (skipped) without
# dpkg-deb, lintian, desktop-file-validate or appstreamcli.
#   package_test.sh BUILD_DIR SOURCE_DIR VERSION WORK_DIR
set -uo pipefail
build=$1 source=$2 version=$3 work=$4
for tool in dpkg-deb lintian desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

(cd "$build" && cpack -B "$work/cpack" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$work/cpack/bathysim_${version}_amd64.deb
[ -f "$deb" ] || { echo "FAIL: no $deb"; ls "$work/cpack"; exit 1; }

# --- what it holds ---
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/contents"
expected=(/usr/bin/bathysim /usr/bin/bathysim-run /usr/bin/bathysim-import /usr/bin/bathysim-export
  /usr/bin/bathysim-report /usr/share/bathysim/setup.sub /usr/share/bathysim/ocean.sub
  /usr/lib/python3/dist-packages/bathysim_report/cli.py
  /usr/lib/python3/dist-packages/bathysim_report/version.py
  /usr/share/man/man6/bathysim.6.gz /usr/share/applications/org.bathysim.bathysim.desktop
  /usr/share/metainfo/org.bathysim.bathysim.metainfo.xml
  /usr/share/doc/bathysim/copyright /usr/share/doc/bathysim/changelog.gz)
for program in run import export report; do expected+=("/usr/share/man/man1/bathysim-$program.1.gz"); done
for size in 16 22 24 32 48 64 128 256; do expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/bathysim.png"); done
for path in "${expected[@]}"; do grep -qxF "$path" "$work/contents" || fail "the package lacks $path"; done
grep -v '^/usr/' "$work/contents" | grep -v '^/$' | grep . && fail "files outside /usr (above)"
grep -E '__pycache__|\.pyc$|/usr/local/|/share/bathysim/bathysim_report' "$work/contents" &&
  fail "compiled Python or files in the wrong place (above)"

# --- dependencies and maintainer scripts ---
depends=$(dpkg-deb -f "$deb" Depends)
for package in python3 python3-matplotlib python3-numpy console-data libsdl2-2.0-0 libgdal libstdc++6; do
  [[ ", $depends" == *", $package"* ]] || fail "Depends lacks $package: $depends"
done
dpkg-deb -e "$deb" "$work/control"
grep -q 'py3compile -p bathysim' "$work/control/postinst" || fail "postinst does not byte-compile"
grep -q 'py3clean -p bathysim' "$work/control/prerm" || fail "prerm does not clean the byte-compiled files"

# --- the programs in it, the manual pages against --help and the key card ---
dpkg-deb -x "$deb" "$work/root"
root=$work/root/usr
for program in bathysim bathysim-run bathysim-import bathysim-export; do
  out=$("$root/bin/$program" --version 2>&1) || fail "$program --version failed: $out"
  [[ $out == *" $version" ]] || fail "$program --version: '$out'"
done
out=$(PYTHONPATH="$root/lib/python3/dist-packages" "$root/bin/bathysim-report" --version 2>&1)
[ "$out" = "bathysim-report (bathysim) $version" ] || fail "bathysim-report --version: '$out'"
page_text() { MANWIDTH=2000 man -l "$1" 2>/dev/null | col -b | tr -s ' \n' ' '; }
squeeze() { tr -s ' \n' ' '; }
check_page() { # PAGE HELP-TEXT: every option of --help is in the page
  local text
  text=$(page_text "$1")
  grep -oE -- '(^|[ [])--[a-z-]+' <<<"$2" | tr -d ' [' | sort -u | while read -r option; do
    [[ $text == *"$option"* ]] || echo "FAIL: $(basename "$1") lacks $option"
  done
}
bad=$(for program in run import export; do
  check_page "$root/share/man/man1/bathysim-$program.1.gz" "$("$root/bin/bathysim-$program" --help)"
done
check_page "$root/share/man/man6/bathysim.6.gz" "$("$root/bin/bathysim" --help)")
[ -z "$bad" ] || fail "$bad"
window_page=$(page_text "$root/share/man/man6/bathysim.6.gz")
[[ $window_page == *"KEYS"* ]] || fail "bathysim(6) has no KEYS section"
"$build/bin/bathysim-keycard" --markdown | tail -n +3 | awk -F ' \\| ' '{ sub(/ \|$/, "", $3); print $3 }' |
  while read -r what; do
    [[ $window_page == *"$(squeeze <<<"$what")"* ]] || echo "bathysim(6) lacks the key card row '$what'"
  done >"$work/card-missing"
[ -s "$work/card-missing" ] && fail "$(cat "$work/card-missing")"
for page in "$root"/share/man/man*/*.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

# --- the menu entry and the metadata ---
desktop=$root/share/applications/org.bathysim.bathysim.desktop
# Clean: not a warning nor a hint, which pass with status 0.
said=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$said" ] || fail "desktop-file-validate: $said"
grep -qx 'Exec=bathysim --user-folder' "$desktop" || fail "the menu entry does not start in the user's folder"
appstreamcli validate --no-net --pedantic "$root/share/metainfo/org.bathysim.bathysim.metainfo.xml" >"$work/appstream" 2>&1 &&
  ! grep -qE '^[EWIP]:' "$work/appstream" || fail "appstreamcli: $(cat "$work/appstream")"
grep -q "<release version=\"$version\"" "$root/share/metainfo/org.bathysim.bathysim.metainfo.xml" ||
  fail "the metadata names no release $version"
for size in 16 22 24 32 48 64 128 256; do
  dims=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' \
    "$root/share/icons/hicolor/${size}x${size}/apps/bathysim.png")
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
done

# --- lintian: no errors; every warning explained in the README ---
lintian --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1
grep '^E:' "$work/lintian" && fail "lintian errors (above)"
grep '^W:' "$work/lintian" | awk '{ print $3 }' | sort -u | while read -r tag; do
  grep -q "\`$tag\`" "$source/README.md" || echo "lintian warning $tag is not explained in the README"
done >"$work/unexplained"
[ -s "$work/unexplained" ] && fail "$(cat "$work/unexplained")"

[ $failed -eq 0 ] && echo "package $deb: contents, dependencies, pages, menu entry, metadata and lintian as they should be"
exit $failed
