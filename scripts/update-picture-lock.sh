#!/usr/bin/env bash
# Redraws the picture lock (tests/app/picture-lock) from the program as it is now. Run it only for
# a change meant to alter the show's pictures, and commit the new frames with that change; the
# picture-lock test fails on any other.
# usage: update-picture-lock.sh [BUILD_DIR]   (default: build/test, built first)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/test}"

"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNA_WERROR=ON -DVORNA_TESTS=ON
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
VORNA_UPDATE_PICTURE_LOCK=1 ctest --test-dir "$build" --output-on-failure -R '^PictureLock\.'
git -C "$root" status --short -- tests/app/picture-lock
