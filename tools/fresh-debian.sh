#!/usr/bin/env bash
# Tries the README's three commands, word for word, as a new user meets them
# on a fresh minimal Debian 13 (trixie) or Debian 12 (bookworm): makes a
# clean chroot of that release (debootstrap --variant=minbase RELEASE),
# clones this repository's HEAD into it and runs there, as root, in this
# order:
#   the run command   (no display in a chroot: it must build the window
#                      program and end with its one "no display" line; it
#                      must install no browser, no emscripten, no GDAL)
#   the page command  (the server is started, asked for the page with curl
#                      and stopped)
#   the test command  (must pass)
# and prints what each installed (packages, MB) and how long it took; the
# page command's set-up alone is measured again on a second clean chroot.
#   tools/fresh-debian.sh RELEASE [DIR]   (RELEASE trixie or bookworm;
#                                          default DIR /var/tmp/bathysim-fresh-RELEASE)
# Needs root (uses sudo when not root) and the network; DIR is made anew,
# and one left by an earlier run of this script is removed first. Both
# releases may be tried at once, in two folders: their page commands take
# turns for the port. The commands build with as many jobs as nproc says:
# on a shared machine, `taskset -c 0-3 tools/fresh-debian.sh trixie` keeps
# them to four (about a quarter of an hour in all on four cores).
set -euo pipefail
export LC_ALL=C
if [ "$(id -u)" -ne 0 ]; then exec sudo -E "$0" "$@"; fi
root=$(cd "$(dirname "$0")/.." && pwd)
release=${1:-}
case $release in
  trixie | bookworm) ;;
  *) echo "usage: tools/fresh-debian.sh trixie|bookworm [DIR]" >&2; exit 2 ;;
esac
dir=${2:-/var/tmp/bathysim-fresh-$release}
marker=.bathysim-fresh-debian
ca=${NODE_EXTRA_CA_CERTS:-/etc/ssl/certs/ca-certificates.crt}
log=$dir.log
# shellcheck source=tools/fresh_chroot.sh
source "$root/tools/fresh_chroot.sh"

say() { echo "fresh-debian: $*" | tee -a "$log"; }

# A clean chroot in $1 with the mounts a browser and a compiler need.
make_chroot() {
  make_fresh_chroot "$1" "$marker" "$log" "$release"
  # npm checks the registry's certificate with the CAs of this host (which
  # may sit behind a proxy of its own).
  cp "$ca" "$1/etc/host-ca.crt"
}

in_chroot() { # TARGET COMMAND: runs COMMAND with bash in the clone inside TARGET
  chroot "$1" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 TERM=dumb NODE_EXTRA_CA_CERTS=/etc/host-ca.crt \
    bash -c "cd /root/bathysim && $2"
}

installed() { # TARGET: "package size-in-KB" for every installed package
  chroot "$1" dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Installed-Size}\n' | awk '$1 == "ii" { print $2, $3 }' | sort
}

# Packages and MB installed since the list in $2 (from installed).
grown() {
  installed "$1" | join -v1 - "$2" | awk '{ n++; kb += $2 } END { printf "%d packages, %.0f MB", n, kb / 1024 }'
}

readme_command() { # the README's indented command line that starts with $1
  grep -E "^    $1" "$root/README.md" | head -1 | sed 's/^    //'
}

minutes_since() { awk -v s="$1" -v e="$(date +%s)" 'BEGIN { printf "%.1f min", (e - s) / 60 }'; }

command -v debootstrap >/dev/null || { apt-get update -q && apt-get install -y -q debootstrap; } >>"$log" 2>&1
command -v curl >/dev/null || { apt-get install -y -q curl; } >>"$log" 2>&1
: >"$log"
run_line=$(readme_command 'tools/setup.sh run')
page_line=$(readme_command 'tools/setup.sh web')
test_line=$(readme_command 'tools/setup.sh && tools/run-tests.sh')
[ -n "$run_line" ] && [ -n "$page_line" ] && [ -n "$test_line" ] ||
  { echo "fresh-debian: the README's three commands not found" >&2; exit 1; }

start=$(date +%s)
make_chroot "$dir"
git clone -q --no-hardlinks "$root" "$dir/root/bathysim"
installed "$dir" >"$dir/root/base-packages"
say "clean $release chroot in $dir ($(wc -l <"$dir/root/base-packages") packages), $(minutes_since "$start")"

# The run command: no display here, so it ends with the window program's
# "no display" line and status 1 once built.
say "run command: $run_line"
start=$(date +%s)
before=$dir/root/before-run
cp "$dir/root/base-packages" "$before"
status=0
in_chroot "$dir" "$run_line" >"$dir/root/run.log" 2>&1 || status=$?
cat "$dir/root/run.log" >>"$log"
tail -1 "$dir/root/run.log" | grep -qi "display" && [ "$status" -eq 1 ] ||
  { say "FAIL: the run command ended with status $status: $(tail -1 "$dir/root/run.log")"; exit 1; }
[ -x "$dir/root/bathysim/build/bin/bathysim" ] || { say "FAIL: no build/bin/bathysim"; exit 1; }
say "run command: built and started, $(tail -1 "$dir/root/run.log" | cut -c1-100) (status 1)"
say "run command installed $(grown "$dir" "$before"), $(minutes_since "$start")"
unwanted=$(installed "$dir" | awk '{ print $1 }' | grep -E '^(chromium|emscripten|nodejs|libgdal|gdal-|python3-gdal|python3-matplotlib)' || true)
[ -z "$unwanted" ] || { say "FAIL: the run command installed: $(echo $unwanted)"; exit 1; }
say "run command: no browser, no emscripten, no node, no GDAL, no matplotlib (dpkg-query)"
[ -z "$(ls "$dir/root/bathysim/build/bin" | grep -E 'test|bench')" ] ||
  { say "FAIL: the run command built tests or benchmarks"; exit 1; }

# The page command: the server is stopped once it has served the page. A
# run of this script for the other release waits meanwhile (the chroots
# share the host's ports).
exec 9>/var/tmp/bathysim-fresh-debian-page.lock
flock 9
port=8000
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  port=8765
  page_line="$page_line $port"
  say "port 8000 is taken on this host: the page is served on $port"
fi
say "page command: $page_line"
start=$(date +%s)
installed "$dir" >"$before"
setsid bash -c "$(declare -f in_chroot); in_chroot '$dir' '$page_line'" >"$dir/root/page.log" 2>&1 &
server=$!
served=no
for _ in $(seq 1 1800); do
  if curl -sf "http://127.0.0.1:$port/" -o "$dir/root/page.html"; then served=yes; break; fi
  kill -0 "$server" 2>/dev/null || break
  sleep 1
done
page_minutes=$(minutes_since "$start")
if [ $served = yes ]; then
  curl -sf "http://127.0.0.1:$port/bathysim.wasm" -o /dev/null || served="no wasm"
fi
kill -- -"$server" 2>/dev/null || true
wait "$server" 2>/dev/null || true
cat "$dir/root/page.log" >>"$log"
flock -u 9
[ $served = yes ] && grep -qi bathysim "$dir/root/page.html" ||
  { say "FAIL: the page was not served ($served): $(tail -1 "$dir/root/page.log")"; exit 1; }
say "page command: served the page and bathysim.wasm on port $port, then stopped"
say "page command installed, after the run command's, $(grown "$dir" "$before"), $page_minutes"

# The test command.
say "test command: $test_line"
start=$(date +%s)
installed "$dir" >"$before"
status=0
in_chroot "$dir" "$test_line" >"$dir/root/test.log" 2>&1 || status=$?
cat "$dir/root/test.log" >>"$log"
grep -E "tests passed|tests failed|The following tests" "$dir/root/test.log" | tee -a "$log" || true
[ "$status" -eq 0 ] || { say "FAIL: the test command ended with status $status (log: $log)"; exit 1; }
grep -q "web.browser .*Passed" "$dir/root/test.log" || { say "FAIL: web.browser did not pass"; exit 1; }
say "test command passed (web.browser on node $(chroot "$dir" node --version)), $(minutes_since "$start")"
say "test command installed, after the other two, $(grown "$dir" "$before")," \
  "npm packages $(du -sm "$dir/root/bathysim/node_modules" | cut -f1) MB"
say "everything from the clean chroot: $(grown "$dir" "$dir/root/base-packages")"
unmount_all

# The page command's set-up alone, on a second clean chroot.
second=$dir-page
make_chroot "$second"
git clone -q --no-hardlinks "$root" "$second/root/bathysim"
installed "$second" >"$second/root/base-packages"
in_chroot "$second" "tools/setup.sh web" >>"$log" 2>&1
say "page command's set-up alone installs $(grown "$second" "$second/root/base-packages")"
unmount_all
rm -rf "$second"
say "done (chroot kept in $dir, log in $log)"
