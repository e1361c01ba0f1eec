#!/usr/bin/env bash
# Configures and builds one build folder:
#   build.sh [--with WRAPPER] [--target TARGET] <folder> <cmake options...>
#   --with WRAPPER   configures through WRAPPER (e.g. emcmake for the browser build)
#   --target TARGET  builds only TARGET (and what it needs) instead of everything
# A folder is configured again, from a fresh cache, whenever the options (or the wrapper) differ
# from those it was last configured with; otherwise only built. A changed -D option therefore
# always takes effect, and one left out returns to its default instead of lingering in the cache.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
wrapper=()
target=()
while [[ $# -gt 0 ]]; do
    case "$1" in
    --with) wrapper=("${2:?build.sh: --with needs a program}"); shift 2 ;;
    --target) target=(--target "${2:?build.sh: --target needs a target}"); shift 2 ;;
    *) break ;;
    esac
done
dir="${1:?usage: build.sh [--with WRAPPER] [--target TARGET] <folder> <cmake options...>}"
shift

record="$dir/vorna-configured-with.txt"
wanted="$(printf '%s\n' "${wrapper[@]}" -- "$@")"
if [[ ! -f "$dir/build.ninja" || ! -f "$record" || "$(cat "$record")" != "$wanted" ]]; then
    fresh=()
    if [[ -f "$dir/CMakeCache.txt" ]]; then
        echo "build.sh: configuring $dir again: its options differ from those it was configured with" >&2
        fresh=(--fresh)
    fi
    rm -f "$record"
    "${wrapper[@]}" cmake "${fresh[@]}" -S "$root" -B "$dir" -G Ninja "$@" >&2
    printf '%s\n' "$wanted" > "$record"
fi
cmake --build "$dir" "${target[@]}" >&2
