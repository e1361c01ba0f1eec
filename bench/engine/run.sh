#!/usr/bin/env bash
# Start-up and frame costs side by side: cold and warm shader cache, two picture sizes.
set -euo pipefail
bench="${1:-$(dirname "$0")/../../build/release/bin/engine_bench}"
echo "== cold shader cache, 640x480"
MESA_SHADER_CACHE_DISABLE=true "$bench" --size 640x480
echo "== warm shader cache, 640x480"
"$bench" --size 640x480 >/dev/null
"$bench" --size 640x480
echo "== warm shader cache, 1280x720"
"$bench" --size 1280x720
