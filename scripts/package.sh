#!/usr/bin/env bash
# Builds the Debian package build/package/package/vorna_VERSION_ARCH.deb and checks it with
# lintian. Called by ./run.sh --package.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/package"

# Debian's hardening flags (stack protector, fortified functions, read-only relocations), as a
# Debian package is expected to carry.
eval "$(dpkg-buildflags --export=sh)"
# Debian puts games' programs in /usr/games; the program still finds its data in /usr/share/vorna.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORNA_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
      -DCMAKE_INSTALL_BINDIR=games >&2
cmake --build "$build" >&2

rm -f "$build"/package/vorna_*.deb
(cd "$build" && cpack -G DEB >&2)
deb="$(ls "$build"/package/vorna_*.deb)"

# Errors fail the build; no warning is expected (none is overridden).
if command -v lintian >/dev/null; then
    lintian --fail-on error --info "$deb" >&2
fi
echo "$deb"
