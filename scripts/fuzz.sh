#!/usr/bin/env bash
# Hunts with one fuzz target for a while from a fresh random seed, keeping what it learns.
# usage: scripts/fuzz.sh TARGET MINUTES
#        scripts/fuzz.sh TARGET --coverage   line coverage of the target's sources by its corpus
#   TARGET  archive | settings | dds | xfile | effect
# Works in build/fuzz/TARGET (its corpus grows from hunt to hunt); a finding is left there as
# crash-*, leak-*, timeout-* or oom-* and the script fails. The build's generated art
# (build/test/content/assets) seeds the .X target when it is there.
set -euo pipefail

if [[ $# -ne 2 || "$1" == "--help" || ! "$2" =~ ^([0-9]+|--coverage)$ ]]; then
    sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
    [[ "${1:-}" == "--help" ]] && exit 0
    exit 2
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="$1"
work="$root/build/fuzz/$target"
mkdir -p "$work"
if [[ "$2" == --coverage ]]; then
    export VORNA_FUZZ_COVERAGE=1
else
    export VORNA_FUZZ_SECONDS=$(($2 * 60))
fi
if [[ "$target" == archive ]]; then
    packtool="$root/build/test/bin/packtool"
    if [[ ! -x "$packtool" ]]; then
        echo "fuzz: the archive target seeds with the pack tool; build it first (./test.sh)" >&2
        exit 2
    fi
    exec "$root/tests/pack/fuzz/run-fuzz.sh" "$root" "$work" "$packtool"
fi
exec "$root/tests/fuzz/run-target.sh" "$root" "$work" "$target" 0 "$root/build/test/content/assets"
