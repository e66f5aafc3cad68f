#!/usr/bin/env bash
# The Debian packages as CPack makes them from this build: bathysim (the
# programs, the sea, the report's modules where Debian's python3 finds them,
# no compiled Python, the manual pages, menu entry, icons, metadata, docs),
# libbathysimN named after the library's soname (the library alone, its
# shlibs file, the ldconfig trigger and no maintainer script),
# libbathysim-dev (header, link, pkg-config file, CMake package) and
# python3-bathysim (the module, which imports with the library's package
# beside it); each file in one package; what each depends on, its
# maintainer scripts; the programs in it answer --version; the manual pages
# say what each program's --help says and bathysim(6) holds every row of
# the key card; lintian finds no error and no warning the README's
# packaging section does not explain; desktop-file-validate and appstreamcli
# pass. Exit 77 (skipped) without dpkg-deb, lintian, desktop-file-validate,
# appstreamcli or man.
#   package_test.sh BUILD_DIR SOURCE_DIR VERSION WORK_DIR LIBDIR
set -uo pipefail
build=$1 source=$2 version=$3 work=$4 libdir=/usr/$5
for tool in dpkg-deb lintian desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

(cd "$build" && cpack -B "$work/cpack" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
# Only the library has a soname; the modules Python loads are no library for
# CPack to list (its warnings name them).
unsoname=$(tr -s ' \n' ' ' <"$work/cpack.log" | grep -o "library '[^']*' is missing soname")
[ -z "$unsoname" ] || fail "CPack: $unsoname"
# The library's package is named from its soname as lintian names it.
soname=$(readelf -d "$build/lib/libbathysim.so" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
lib=$(sed -r -e 's/([0-9])\.so\./\1-/; s/\.so(\.|$)//; y/_/-/; s/(.*)/\L&/' <<<"$soname")
[ "$lib" = libbathysim0 ] || fail "the library's soname is $soname ($lib), not libbathysim.so.0"
packages=(bathysim "$lib" libbathysim-dev python3-bathysim)
for package in "${packages[@]}"; do
  [ -f "$work/cpack/${package}_${version}_amd64.deb" ] || fail "no ${package}_${version}_amd64.deb"
done
[ $failed -eq 0 ] || { ls "$work/cpack"; exit 1; }
[ "$(ls "$work/cpack"/*.deb | wc -l)" -eq ${#packages[@]} ] || fail "more packages than ${packages[*]}: $(ls "$work/cpack")"
deb_of() { echo "$work/cpack/${1}_${version}_amd64.deb"; }
deb=$(deb_of bathysim)
for package in "${packages[@]}"; do
  dpkg-deb -c "$(deb_of "$package")" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|' >"$work/$package.contents"
  dpkg-deb -e "$(deb_of "$package")" "$work/$package.control"
  grep -qxF "/usr/share/doc/$package/copyright" "$work/$package.contents" || fail "$package has no copyright file"
done
sort "$work"/*.contents | uniq -d | grep . && fail "files in two packages (above)"
has() { # PACKAGE PATH...: the package holds each path
  local package=$1 path
  shift
  for path; do grep -qxF "$path" "$work/$package.contents" || fail "$package lacks $path"; done
}
only() { # PACKAGE REGEX: every file of the package but its docs matches
  grep -v "^/usr/share/doc/$1/" "$work/$1.contents" | grep -vE "$2" | grep . && fail "$1 holds the files above"
}

# --- what each holds ---
expected=(/usr/bin/bathysim /usr/bin/bathysim-run /usr/bin/bathysim-import /usr/bin/bathysim-export
  /usr/bin/bathysim-report /usr/share/bathysim/setup.sub /usr/share/bathysim/ocean.sub
  /usr/lib/python3/dist-packages/bathysim_report/cli.py
  /usr/lib/python3/dist-packages/bathysim_report/version.py
  /usr/share/man/man6/bathysim.6.gz /usr/share/applications/org.bathysim.bathysim.desktop
  /usr/share/metainfo/org.bathysim.bathysim.metainfo.xml
  /usr/share/doc/bathysim/copyright /usr/share/doc/bathysim/changelog.gz)
for program in run import export report; do expected+=("/usr/share/man/man1/bathysim-$program.1.gz"); done
for size in 16 22 24 32 48 64 128 256; do expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/bathysim.png"); done
has bathysim "${expected[@]}"
grep -E 'libbathysim|/include/|/bathysim/_bathysim' "$work/bathysim.contents" && fail "bathysim holds the library's files (above)"
has "$lib" "$libdir/$soname" "$libdir/libbathysim.so.$version.0"
only "$lib" "^$libdir/libbathysim\.so\.[0-9.]+$"
has libbathysim-dev /usr/include/bathysim/bathysim.h "$libdir/libbathysim.so" "$libdir/pkgconfig/bathysim.pc" \
  "$libdir/cmake/bathysim/bathysimConfig.cmake" "$libdir/cmake/bathysim/bathysimConfigVersion.cmake"
only libbathysim-dev "^(/usr/include/bathysim/|$libdir/(libbathysim\.so$|pkgconfig/|cmake/bathysim/))"
has python3-bathysim /usr/lib/python3/dist-packages/bathysim/__init__.py /usr/lib/python3/dist-packages/bathysim/env.py \
  "/usr/lib/python3/dist-packages/bathysim-$version.dist-info/entry_points.txt"  # Gymnasium's plugin
grep -qE '^/usr/lib/python3/dist-packages/bathysim/_bathysim\.cpython-[0-9]+-x86_64-linux-gnu\.so$' \
  "$work/python3-bathysim.contents" || fail "python3-bathysim has no compiled module"
only python3-bathysim '^/usr/lib/python3/dist-packages/bathysim(/|-[0-9.]+\.dist-info/)'
cat "$work"/*.contents | grep -v '^/usr/' | grep . && fail "files outside /usr (above)"
cat "$work"/*.contents | grep -E '__pycache__|\.pyc$|/usr/local/|/share/bathysim/bathysim_report' &&
  fail "compiled Python or files in the wrong place (above)"

# --- dependencies and maintainer scripts ---
depends() { # PACKAGE DEPENDENCY...: the package's Depends start with each
  local package=$1 want depends
  shift
  depends=$(dpkg-deb -f "$(deb_of "$package")" Depends)
  for want; do [[ ", $depends" == *", $want"* ]] || fail "$package: Depends lacks $want: $depends"; done
}
depends bathysim python3 python3-matplotlib python3-numpy console-data libsdl2-2.0-0 libgdal libstdc++6
# The programs link the simulator statically: the user installs one package.
dpkg-deb -f "$deb" Depends | grep -q libbathysim && fail "bathysim depends on the library's packages"
depends libbathysim-dev "$lib (= $version)"
depends python3-bathysim "$lib (= $version)" "python3 (>= " "python3 (<< " python3-numpy
for package in bathysim python3-bathysim; do
  grep -q "py3compile -p $package\$" "$work/$package.control/postinst" || fail "$package's postinst does not byte-compile"
  grep -q "py3clean -p $package\$" "$work/$package.control/prerm" || fail "$package's prerm does not clean the byte-compiled files"
done
[ "$(cat "$work/$lib.control/shlibs" 2>&1)" = "libbathysim 0 $lib (>= $version)" ] ||
  fail "$lib's shlibs: $(cat "$work/$lib.control/shlibs" 2>&1)"
grep -qx 'activate-noawait ldconfig' "$work/$lib.control/triggers" || fail "$lib has no ldconfig trigger"
for script in preinst postinst prerm postrm; do
  [ -e "$work/$lib.control/$script" ] && fail "$lib has a $script: $(cat "$work/$lib.control/$script")"
  [ -e "$work/libbathysim-dev.control/$script" ] && fail "libbathysim-dev has a $script"
done

# --- the programs in it, the manual pages against --help and the key card ---
dpkg-deb -x "$deb" "$work/root"
root=$work/root/usr
# The library's packages unpacked together: the module finds the library by
# its run path, pkg-config and CMake the files beside them.
for package in "$lib" libbathysim-dev python3-bathysim; do dpkg-deb -x "$(deb_of "$package")" "$work/library"; done
out=$(cd / && PYTHONPATH="$work/library/usr/lib/python3/dist-packages" /usr/bin/python3 -c \
  'import bathysim, sys; print(bathysim.version()); print(sys.modules["bathysim._bathysim"].__file__)' 2>&1)
[ "$(head -1 <<<"$out")" = "$version" ] || fail "python3-bathysim: bathysim.version(): $out"
module=$(tail -1 <<<"$out")
found=$(ldd "$module" | awk -v lib="$soname" '$1 == lib { print $3 }')
[ -n "$found" ] && [ "$(realpath "$found")" = "$(realpath "$work/library$libdir/$soname")" ] ||
  fail "the module does not find the library of its package: $(ldd "$module" | grep bathysim)"
export PKG_CONFIG_PATH="$work/library$libdir/pkgconfig"
out=$(pkg-config --modversion bathysim 2>&1)
[ "$out" = "$version" ] || fail "pkg-config --modversion bathysim: $out"
out=$(pkg-config --libs bathysim 2>&1)
[[ $out =~ ^-L([^ ]+)\ -lbathysim\ *$ ]] && [ "$(realpath "${BASH_REMATCH[1]}")" = "$(realpath "$work/library$libdir")" ] ||
  fail "pkg-config --libs bathysim: $out"
unset PKG_CONFIG_PATH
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
split_units() { # PAGE: a line ending on a number whose unit opens the next one, at several widths
  local width
  for width in 60 64 72 80 96 120; do
    MANWIDTH=$width man -l "$1" 2>/dev/null | col -bx |
      awk -v w="$width" '/^ *(km|m|s|ms|Hz|kHz|dB|kC|MiB|GB|x|degrees?)([^[:alnum:]]|$)/ && prev ~ /[0-9]$/ {
                           print w " columns: \"" prev "\" / \"" $0 "\"" }
                         { prev = $0 }'
  done
}
for page in "$root"/share/man/man*/*.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  split=$(split_units "$page")
  [ -z "$split" ] || fail "$(basename "$page") parts a number from its unit: $split"
  # The description opens at the page's margin, not set in as a block.
  first=$(MANWIDTH=80 man -l "$page" 2>/dev/null | col -bx | sed -n '/^DESCRIPTION$/{n;p;q}')
  [[ $first =~ ^\ {7}[^\ ] ]] || fail "$(basename "$page"): its description opens set in: '$first'"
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
lintian --tag-display-limit 0 "$work"/cpack/*.deb >"$work/lintian" 2>&1
grep '^E:' "$work/lintian" && fail "lintian errors (above)"
grep '^W:' "$work/lintian" | awk '{ print $3 }' | sort -u | while read -r tag; do
  grep -q "\`$tag\`" "$source/README.md" || echo "lintian warning $tag is not explained in the README"
done >"$work/unexplained"
[ -s "$work/unexplained" ] && fail "$(cat "$work/unexplained")"

[ $failed -eq 0 ] && echo "packages ${packages[*]}: contents, dependencies, pages, menu entry, metadata and lintian as they should be"
exit $failed
