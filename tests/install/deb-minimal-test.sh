#!/usr/bin/env bash
# The Debian package on a Debian 12 with nothing else: builds the .deb from BUILD_DIR (CPack,
# dependencies from dpkg-shlibdeps plus the GL and EGL the program opens at run time), makes a
# minimal Debian on the spot (mmdebstrap --variant=apt, from Debian's mirror), installs the package
# there with --no-install-recommends, and as a plain user runs vorna --version, a headless
# screenshot and a two-beat render. Prints what the install adds with and without recommends.
# usage: deb-minimal-test.sh BUILD_DIR
set -euo pipefail

build="$(cd "$1" && pwd)"
if ! command -v mmdebstrap >/dev/null; then
    echo "skipped: mmdebstrap is not installed (Debian package mmdebstrap)"
    exit 77
fi
if [[ $EUID -ne 0 ]]; then
    echo "skipped: making the chroot needs root here"
    exit 77
fi
for tool in cpack ffprobe; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/vorna-deb.XXXXXX")"
trap 'rm -rf "$work"' EXIT
started=$(date +%s)

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; echo "FAIL: cpack could not build the package"; exit 1; }
deb="$(ls "$work"/pkg/vorna_*.deb)"
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"
dpkg-deb -f "$deb" Depends | tr ',' '\n' | grep -q 'libegl-mesa0 | libegl-vendor' ||
    { echo "FAIL: the package does not depend on EGL"; exit 1; }

# Everything that needs the chroot runs in its customize hooks, where mmdebstrap has /dev, /proc
# and /sys mounted and the package lists in place.
cat >"$work/inside.sh" <<'INSIDE'
#!/bin/sh
set -eu
root=$1
mountpoint -q "$root/proc" || { mount -t proc proc "$root/proc"; trap 'umount "$root/proc"' EXIT; }
cp "$VORNA_DEB" "$root/tmp/vorna.deb"
echo "with recommends:"
chroot "$root" apt-get install --assume-no -o APT::Install-Recommends=true /tmp/vorna.deb 2>&1 |
    grep -E 'newly installed|disk space' || true
echo "with --no-install-recommends:"
DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y -q --no-install-recommends /tmp/vorna.deb \
    >"$VORNA_WORK/apt.log" 2>&1 || { cat "$VORNA_WORK/apt.log"; exit 1; }
grep -E 'newly installed|disk space' "$VORNA_WORK/apt.log"
chroot "$root" useradd --create-home player
chroot "$root" runuser -u player -- env -i HOME=/home/player PATH=/usr/games:/usr/bin:/bin sh -c '
    set -eu
    cd
    run() { "$@" > run.log 2>&1 || { cat run.log; exit 1; }; tail -n 1 run.log; }
    vorna --version | head -n 1
    run vorna --screenshot 20=shot.png --size 64x36
    run vorna --render two.mp4 --end 2 --size 64x48 --fps 10
' || { echo "FAIL: the installed package did not run as a plain user"; exit 1; }
[ -s "$root/home/player/shot.png" ] || { echo "FAIL: no screenshot"; exit 1; }
streams=$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$root/home/player/two.mp4" | sort | xargs)
[ "$streams" = "audio video" ] || { echo "FAIL: the render has streams '$streams'"; exit 1; }
INSIDE
chmod +x "$work/inside.sh"

export VORNA_DEB="$deb" VORNA_WORK="$work"
if ! mmdebstrap --variant=apt --mode=root --quiet --customize-hook="$work/inside.sh \"\$1\"" bookworm \
        "$work/root" >"$work/mmdebstrap.log" 2>&1; then
    cat "$work/mmdebstrap.log"
    echo "FAIL: the package did not install or run in a minimal Debian"
    exit 1
fi
cat "$work/mmdebstrap.log"
echo "the package plays headless in a minimal Debian as a plain user; $(( $(date +%s) - started )) s"
