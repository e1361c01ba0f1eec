#!/usr/bin/env bash
# Configures (once) and builds one build folder: build.sh <folder> <cmake options...>
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$1"
shift

if [[ ! -f "$dir/build.ninja" ]]; then
    cmake -S "$root" -B "$dir" -G Ninja "$@" >&2
fi
cmake --build "$dir" >&2
