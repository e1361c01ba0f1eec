#!/usr/bin/env bash
# Start-up and frame costs side by side: cold and warm shader cache, two picture sizes. Start-up
# is measured with every effect of the pack compiled and warmed, as the finished show does.
set -euo pipefail
bench="${1:-$(dirname "$0")/../../build/release/bin/engine_bench}"
echo "== cold shader cache, 640x480, all effects"
MESA_SHADER_CACHE_DISABLE=true "$bench" --size 640x480 --all-effects
echo "== warm shader cache, 640x480, all effects"
"$bench" --size 640x480 --all-effects >/dev/null
"$bench" --size 640x480 --all-effects
echo "== warm shader cache, 1280x720"
"$bench" --size 1280x720
