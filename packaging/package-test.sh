#!/usr/bin/env bash
# Installs a quillbrook .deb into a clean Debian 12 root and checks that it
# runs there: the root is made with debootstrap from this machine's own apt
# source, only the package's declared dependencies are added (apt install of
# the .deb, no recommended packages), and the program is started under Xvfb
# as an ordinary user, sets up a vault through the setup screen and reaches
# the main frame. The screenshot of the window is kept in OUT_DIR.
#
# The bare root is made once and kept in QB_PACKAGE_TEST_CACHE (default
# ~/.cache/quillbrook-package-test), with the downloaded packages, so a
# re-run copies it and installs from the kept downloads.
# Needs root (debootstrap, chroot, mounts) and Xvfb.
# Usage: package-test.sh PACKAGE.deb OUT_DIR
set -euo pipefail
deb="$(realpath "$1")"
out="$(mkdir -p "$2" && realpath "$2")"
here="$(cd "$(dirname "$0")" && pwd)"
cache="${QB_PACKAGE_TEST_CACHE:-$HOME/.cache/quillbrook-package-test}"
root="$out/root"
[ "$(id -u)" -eq 0 ] || { echo "package-test needs root (debootstrap, chroot)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "package-test needs Xvfb" >&2; exit 1; }

sources="$("$here/apt-sources.sh")"
mirror="$(awk '$3 == "bookworm" { print $2; exit }' <<<"$sources")"
[ -n "$mirror" ] || { echo "no Debian 12 (bookworm) source in /etc/apt" >&2; exit 1; }

# Every mount under the root, deepest first; nothing is deleted while one is left.
mounts_under() { awk -v r="$1" '$2 == r || index($2, r "/") == 1 { print $2 }' /proc/self/mounts | sort -r; }
unmount_all() {
  local m
  for m in $(mounts_under "$root"); do umount -l "$m" 2>/dev/null || true; done
}
remove_root() {
  unmount_all
  if [ -n "$(mounts_under "$root")" ]; then
    echo "still mounted below $root; not deleting it" >&2
    return 1
  fi
  rm -rf "$root"
}
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  unmount_all
}
trap cleanup EXIT

# 1. The bare root, once.
mkdir -p "$cache/archives/partial"
if [ ! -f "$cache/base/.qb-base-complete" ]; then
  echo "== debootstrap bookworm from $mirror (once; kept in $cache)"
  rm -rf "$cache/base.partial"
  debootstrap --variant=minbase --cache-dir="$cache/archives" bookworm "$cache/base.partial" "$mirror" \
    >"$cache/debootstrap.log" 2>&1 || { tail -20 "$cache/debootstrap.log" >&2; exit 1; }
  touch "$cache/base.partial/.qb-base-complete"
  rm -rf "$cache/base"
  mv "$cache/base.partial" "$cache/base"
fi

# 2. A fresh copy of it for this run, with this machine's Debian sources.
remove_root
cp -a "$cache/base" "$root"
printf '%s\n' "$sources" >"$root/etc/apt/sources.list"
rm -f "$root"/etc/apt/sources.list.d/*
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"

# 3. The package with its declared dependencies only.
echo "== apt install ./$(basename "$deb") (declared dependencies only)"
cp "$deb" "$root/tmp/quillbrook.deb"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
in_root apt-get update -qq >"$out/apt.log" 2>&1 || { tail -20 "$out/apt.log" >&2; exit 1; }
in_root apt-get install -y --no-install-recommends /tmp/quillbrook.deb >>"$out/apt.log" 2>&1 ||
  { tail -30 "$out/apt.log" >&2; exit 1; }
in_root dpkg-query -W -f='${Package} ${Version}\n' quillbrook
[ -x "$root/usr/lib/quillbrook/uninstall" ] || { echo "the uninstall helper is not installed" >&2; exit 1; }
[ "$(in_root readlink -f /usr/bin/quillbrook)" = /usr/lib/quillbrook/quillbrook ] ||
  { echo "/usr/bin/quillbrook does not lead to the program" >&2; exit 1; }

# 4. The program under Xvfb, as an ordinary user, through the setup screen.
n=120
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
in_root useradd --create-home --shell /bin/bash veteran
script="$(cat "$here/package-test-setup.js")"
shot=/home/veteran/main-frame.png
echo "== quillbrook on :$n: setup to the main frame"
result="$(chroot --userspec=veteran:veteran "$root" env -i PATH=/usr/bin:/bin HOME=/home/veteran USER=veteran \
  DISPLAY=":$n" LANG=C.UTF-8 timeout 180 quillbrook --self-test-js "$script" --self-test-screenshot "$shot" \
  2>"$out/quillbrook.stderr" | tail -1)" || true
echo "$result"
cp "$root$shot" "$out/main-frame.png" 2>/dev/null || true
unmount_all
if [ "$result" != "main frame reached" ]; then
  echo "package-test FAILED (program output: $out/quillbrook.stderr)" >&2
  exit 1
fi
[ -s "$out/main-frame.png" ] || { echo "package-test: no screenshot" >&2; exit 1; }
echo "package-test passed; screenshot: $out/main-frame.png"
