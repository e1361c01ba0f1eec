#!/usr/bin/env bash
# Start-up and frame costs side by side: cold and warm shader cache, two picture sizes, the
# show's first beats and the finale (the heaviest scene). Every scene loads, so every effect of
# the pack is compiled.
set -euo pipefail
bench="${1:-$(dirname "$0")/../../build/release/bin/engine_bench}"
for beat in 20 420; do
    echo "== cold shader cache, 640x480, beat $beat"
    MESA_SHADER_CACHE_DISABLE=true "$bench" --size 640x480 --beat "$beat"
    echo "== warm shader cache, 640x480, beat $beat"
    "$bench" --size 640x480 --beat "$beat" >/dev/null
    "$bench" --size 640x480 --beat "$beat"
done
echo "== warm shader cache, 1280x720"
"$bench" --size 1280x720
