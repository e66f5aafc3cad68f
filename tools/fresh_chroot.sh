# A fresh minimal Debian in a folder, for the checks that try the project
# as a new user meets it (tools/fresh-debian.sh, tools/try-package.sh);
# sourced by them, never run. make_fresh_chroot TARGET MARKER LOG [RELEASE]:
# debootstraps --variant=minbase RELEASE (bookworm, the default, or trixie)
# into TARGET (one left there by an
# earlier run, known by its MARKER file, is removed first; anything else
# there is refused), with the installer's archives, the host's resolver, no
# services, and the host's /proc and /sys but a /dev of its own, so that
# nothing done inside to /dev/stdout and its neighbours reaches the host.
# The mounts are undone when the sourcing script exits.
fresh_chroot_mirror=http://deb.debian.org/debian
mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  mounted=()
}
trap unmount_all EXIT

make_fresh_chroot() {
  local target=$1 marker=$2 log=$3 release=${4:-bookworm}
  command -v debootstrap >/dev/null ||
    { echo "debootstrap is missing (no set-up installs it): apt-get install debootstrap" >&2; exit 2; }
  case $release in
    bookworm | trixie) ;;
    *) echo "release $release: bookworm or trixie" >&2; exit 2 ;;
  esac
  if [ -e "$target" ]; then
    [ -f "$target/$marker" ] || { echo "$target exists and was not made here" >&2; exit 1; }
    if grep -q " $target/" /proc/mounts; then echo "$target has mounts" >&2; exit 1; fi
    rm -rf "$target"
  fi
  debootstrap --variant=minbase "$release" "$target" "$fresh_chroot_mirror" >>"$log" 2>&1
  touch "$target/$marker"
  # As the installer leaves it: the point-release updates and the security archive.
  cat >"$target/etc/apt/sources.list" <<SOURCES
deb $fresh_chroot_mirror $release main
deb $fresh_chroot_mirror $release-updates main
deb http://deb.debian.org/debian-security $release-security main
SOURCES
  cp /etc/resolv.conf "$target/etc/resolv.conf"
  # No services are started from a chroot.
  printf '#!/bin/sh\nexit 101\n' >"$target/usr/sbin/policy-rc.d"
  chmod +x "$target/usr/sbin/policy-rc.d"
  local m major minor node
  for m in proc sys; do
    mount --bind "/$m" "$target/$m"
    mounted+=("$target/$m")
  done
  mount -t tmpfs -o mode=755,nosuid tmpfs "$target/dev"
  mounted+=("$target/dev")
  for node in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0; do
    IFS=: read -r m major minor <<<"$node"
    mknod -m 666 "$target/dev/$m" c "$major" "$minor"
  done
  ln -s /proc/self/fd "$target/dev/fd"
  ln -s /proc/self/fd/0 "$target/dev/stdin"
  ln -s /proc/self/fd/1 "$target/dev/stdout"
  ln -s /proc/self/fd/2 "$target/dev/stderr"
  mkdir "$target/dev/pts" "$target/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$target/dev/pts"
  mounted+=("$target/dev/pts")
  ln -s pts/ptmx "$target/dev/ptmx"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$target/dev/shm"
  mounted+=("$target/dev/shm")
}
