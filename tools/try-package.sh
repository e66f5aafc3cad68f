#!/usr/bin/env bash
# Tries the Debian package as a new user meets it, on a fresh minimal
# Debian 12 (debootstrap --variant=minbase bookworm, as tools/fresh-debian.sh
# makes it), as root and then as a plain user "diver":
#   apt install ./bathysim_VERSION_amd64.deb   (what it pulls, MB)
#   bathysim --version; bathysim-run --steps 100 --scenario setup
#   --trace t.jsonl in a folder of the user's (the sea found in
#   /usr/share/bathysim); man -w bathysim;
#   bathysim-report t.jsonl -o t.png; bathysim-import --help
#   nothing written under /usr by the runs (the Python modules were
#   compiled at install)
#   apt remove bathysim: no file of the package left, none compiled
# and then the library's packages beside it (libbathysimN, libbathysim-dev,
# python3-bathysim, next to DEB, of its version), in one apt command with
# bathysim, whose seas the library opens:
#   the library in /usr/lib/x86_64-linux-gnu and in ldconfig's cache (the
#   trigger); as the user, import bathysim and dive 100 steps; bathysim's
#   module compiled at install; apt remove: no file of theirs left, the
#   library gone from the cache
# man-db is installed first (a minimal Debian has no man).
#   tools/try-package.sh DEB [DIR]    (default DIR /var/tmp/bathysim-try-package)
# Needs root (uses sudo when not root) and the network; DIR is made anew.
set -euo pipefail
export LC_ALL=C
if [ "$(id -u)" -ne 0 ]; then exec sudo -E "$0" "$@"; fi
deb=$(realpath "$1")
version=$(basename "$deb" | sed -n 's/^bathysim_\([^_]*\)_amd64\.deb$/\1/p')
[ -n "$version" ] || { echo "try-package: $1 is not bathysim_VERSION_amd64.deb" >&2; exit 2; }
library_debs=()
for package in 'libbathysim[0-9]*' libbathysim-dev python3-bathysim; do
  # shellcheck disable=SC2206 # the library's name is a pattern
  found=($(dirname "$deb")/${package}_${version}_amd64.deb)
  [ -f "${found[0]}" ] || { echo "try-package: no ${package}_${version}_amd64.deb beside $deb" >&2; exit 2; }
  library_debs+=("${found[0]}")
done
dir=${2:-/var/tmp/bathysim-try-package}
marker=.bathysim-try-package
# shellcheck source=tools/fresh_chroot.sh
source "$(dirname "$0")/fresh_chroot.sh"
say() { echo "try-package: $*"; }
failed=0
fail() { say "FAIL: $*"; failed=1; }

say "debootstrap into $dir"
: >"$dir.log"
make_fresh_chroot "$dir" "$marker" "$dir.log"
in_root() {
  chroot "$dir" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive bash -c "$1"
}
as_diver() {
  chroot "$dir" /usr/bin/env -i HOME=/home/diver PATH=/usr/bin:/bin LANG=C.UTF-8 \
    setpriv --reuid=diver --regid=diver --init-groups bash -c "cd ~/dives && $1"
}
files() { chroot "$dir" find / -xdev -path /proc -prune -o -print | grep -vE '^/(var/(lib|cache|log)/|tmp/|home/|root/)' | sort; }
packages() { chroot "$dir" dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Installed-Size}\n' | awk '$1 == "ii" { print $2, $3 }' | sort; }

in_root "apt-get update -q >/dev/null && apt-get install -y -q man-db >/dev/null"
in_root "useradd -m diver && mkdir ~diver/dives && chown diver: ~diver/dives"
cp "$deb" "$dir/root/"
packages >"$dir.before-packages"
bare=$(in_root "cd /root && apt-get install -s --no-install-recommends ./$(basename "$deb")" | grep -c '^Inst')
say "apt would pull $bare packages without the recommended ones (--no-install-recommends)"
files >"$dir.before-files"
say "apt install ./$(basename "$deb")"
in_root "cd /root && apt install -y -q ./$(basename "$deb")" >"$dir.install.log" 2>&1 ||
  { cat "$dir.install.log"; fail "apt install"; exit 1; }
packages | join -v1 - "$dir.before-packages" >"$dir.pulled"
say "pulled $(wc -l <"$dir.pulled") packages, $(awk '{ kb += $2 } END { printf "%.0f", kb / 1024 }' "$dir.pulled") MB"
grep -q '^bathysim ' "$dir.pulled" || fail "bathysim is not installed"
files >"$dir.installed-files"

for who in in_root as_diver; do
  work='cd $(mktemp -d) &&'
  [ $who = as_diver ] && work=''
  say "as ${who#*_}:"
  $who "$work bathysim --version" || fail "bathysim --version"
  $who "$work bathysim-run --steps 100 --scenario setup --trace t.jsonl && wc -l <t.jsonl &&
        man -w bathysim && bathysim-report t.jsonl -o t.png && test -s t.png &&
        bathysim-import --help | head -2" || fail "the programs ($who)"
done
# The shipped sea is found in /usr/share/bathysim, named once.
as_diver "bathysim-run --steps 1 --scenario nosuch 2>&1 | grep -F '(looked in ., /usr/share/bathysim);'" ||
  fail "bathysim-run does not look in /usr/share/bathysim alone"
as_diver "man bathysim 2>/dev/null | col -b | grep -A3 '^KEYS'" || fail "man bathysim shows no key card"
files >"$dir.after-runs"
diff "$dir.installed-files" "$dir.after-runs" >/dev/null || {
  diff "$dir.installed-files" "$dir.after-runs" | head
  fail "the runs wrote the files above"
}
grep -q '/usr/lib/python3/dist-packages/bathysim_report/__pycache__/cli.cpython' "$dir.installed-files" ||
  fail "the report's modules were not compiled at install"

say "apt remove bathysim"
in_root "apt remove -y -q bathysim" >"$dir.remove.log" 2>&1 || { cat "$dir.remove.log"; fail "apt remove"; }
files >"$dir.after-remove"
left=$(comm -13 "$dir.before-files" "$dir.after-remove" | grep -i bathysim || true)
[ -z "$left" ] || fail "left after removal: $left"
in_root "dpkg -s bathysim" >/dev/null 2>&1 && fail "dpkg still knows bathysim"
say "apt autoremove --purge (the dependencies)"
in_root "apt autoremove --purge -y -q" >/dev/null 2>&1
files >"$dir.after-autoremove"
extra=$(comm -13 "$dir.before-files" "$dir.after-autoremove")
[ -z "$extra" ] || say "files left after the dependencies went too (theirs, not the package's): $(echo "$extra" | head -5 | tr '\n' ' ')"

libdir=/usr/lib/x86_64-linux-gnu
cp "${library_debs[@]}" "$dir/root/"
names=$(for f in "$deb" "${library_debs[@]}"; do printf ' ./%s' "$(basename "$f")"; done)
packages >"$dir.before-library-packages"
files >"$dir.before-library-files"
say "apt install$names"
in_root "cd /root && apt install -y -q$names" >"$dir.library-install.log" 2>&1 ||
  { cat "$dir.library-install.log"; fail "apt install of the library's packages"; exit 1; }
packages | join -v1 - "$dir.before-library-packages" >"$dir.library-pulled"
say "pulled $(wc -l <"$dir.library-pulled") packages: $(awk '{ print $1 }' "$dir.library-pulled" | grep -v bathysim | tr '\n' ' ')"
in_root "test -L $libdir/libbathysim.so && test -f $libdir/libbathysim.so.$version.0 && ldconfig -p | grep -F 'libbathysim.so.0 '" ||
  fail "the library is not in $libdir and ldconfig's cache"
as_diver "/usr/bin/python3 -c 'import bathysim; s = bathysim.Sim(); s.press(\"Enter\"); s.step(100); print(\"python3-bathysim\", bathysim.version(), s.steps, \"steps\", s.state[\"depth\"], \"m\")'" ||
  fail "import bathysim and dive as the user"
files >"$dir.library-installed"
grep -q '^/usr/lib/python3/dist-packages/bathysim/__pycache__/env.cpython' "$dir.library-installed" ||
  fail "the module's Python files were not compiled at install"
say "apt remove ${library_debs[*]##*/}"
in_root "apt remove -y -q bathysim python3-bathysim libbathysim-dev $(basename "${library_debs[0]}" | cut -d_ -f1)" >"$dir.library-remove.log" 2>&1 ||
  { cat "$dir.library-remove.log"; fail "apt remove of the library's packages"; }
files >"$dir.after-library-remove"
left=$(comm -13 "$dir.before-library-files" "$dir.after-library-remove" | grep -i bathysim || true)
[ -z "$left" ] || fail "left after the library's packages' removal: $left"
in_root "ldconfig -p | grep -F libbathysim" && fail "the library is still in ldconfig's cache"
[ $failed -eq 0 ] && say "all passed"
say "the fresh Debian stays in $dir ($(du -sh "$dir" 2>/dev/null | cut -f1)) to look into; the next run makes it anew, rm -rf $dir removes it"
exit $failed
