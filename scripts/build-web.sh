#!/usr/bin/env bash
# Builds the browser version into build/web (or the folder given): first the native release build,
# whose generators write the pack, the soundtrack and the effects translated to GLSL ES, then the
# emscripten build, which takes those files and adds vorna.js, vorna.wasm and the page.
#   scripts/build-web.sh [WEB_FOLDER [NATIVE_FOLDER]]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
web="${1:-$root/build/web}"
native="${2:-$root/build/release}"

# Debian's emscripten finds its JavaScript modules only through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

if [[ -n "${2:-}" && -f "$native/CMakeCache.txt" ]]; then
    # A native build named by the caller (./test.sh's) keeps its own configuration.
    cmake --build "$native" >&2
else
    "$root/scripts/build.sh" "$native" -DCMAKE_BUILD_TYPE=Release -DVORNA_TESTS=OFF
fi
cmake --build "$native" --target vorna_effects_gles >&2

# Configured again when the native folder changes, like any change of options.
"$root/scripts/build.sh" --with emcmake "$web" -DVORNA_WEB=ON -DCMAKE_BUILD_TYPE=Release "-DVORNA_NATIVE_BUILD=$native"
echo "$web"
