#!/usr/bin/env bash
# Installs what is missing, builds everything with tests and runs all tests headless.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNA_WERROR=ON -DVORNA_TESTS=ON

# Tests never need a display: GL runs on SDL's offscreen (EGL) driver, audio on the dummy driver.
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
cd "$root/build/test"
ctest --output-on-failure --timeout 900 -j "$(nproc)" "$@"
