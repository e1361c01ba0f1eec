#!/usr/bin/env bash
# The browser version's budgets in each browser engine in turn (Chromium, Firefox, WebKitGTK), with
# the native drawn-frame time of the same scenes at the same size (engine_bench on llvmpipe)
# beside it as a ratio.
# usage: bench/web/run.sh [NATIVE_BUILD_DIR [WEB_DIR [ENGINE...]]]   (defaults build/release,
#        build/web, all three engines)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
native="${1:-$root/build/release}"
web="${2:-$root/build/web}"
size=640x360

native_ms=()
for beat in 20 70 150; do
    ms="$(SDL_VIDEODRIVER=offscreen "$native/bin/engine_bench" --size "$size" --beat "$beat" |
          awk '/^drawn frame/ { print $3 }')"
    [[ -n "$ms" ]] || { echo "bench/web: engine_bench gave no frame time at beat $beat" >&2; exit 1; }
    native_ms+=("$ms")
done
IFS=, ; joined="${native_ms[*]}"; unset IFS
"$root/scripts/install-node-deps.sh"
engines=("${@:3}")
[[ ${#engines[@]} -gt 0 ]] || engines=(chromium firefox webkit)
# One engine at a time: each measures the machine alone.
for engine in "${engines[@]}"; do
    node "$root/bench/web/budgets.mjs" --engine "$engine" --web "$web" --size "$size" --native "$joined"
done
