#!/usr/bin/env bash
# Checks that the C++ lines changed since BASE follow .clang-format and prints what would change.
# Only changed lines are checked: older code takes the format as it is touched, not in one sweep
# that would bury its history.
# usage: check-format.sh [BASE]
#   BASE  a commit; default: the upstream branch when this one has commits it lacks, else the
#         commit before the last one (what a clean clone of a new submission changed)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if ! git rev-parse --git-dir >/dev/null 2>&1; then
    echo "check-format: not a git checkout; nothing to compare with, skipped" >&2
    exit 0
fi
base="${1:-}"
if [[ -z "$base" ]]; then
    upstream="$(git rev-parse --verify --quiet "@{upstream}" 2>/dev/null || true)"
    if [[ -n "$upstream" && "$(git rev-parse HEAD)" != "$upstream" ]]; then
        base="$(git merge-base HEAD "$upstream")"
    elif git rev-parse --verify --quiet HEAD~1 >/dev/null; then
        base=HEAD~1
    else
        echo "check-format: no earlier commit to compare with (a shallow clone?); skipped" >&2
        exit 0
    fi
fi

# Uncommitted changes count too: git clang-format compares the working tree with BASE.
# The effect sources (*_fx.cpp) are HLSL named as the pack names them, not C++: C++ rules would
# rewrite their technique and pass blocks.
report="$(git clang-format --diff --extensions cpp,h "$base" -- src tests bench content ':(exclude)*_fx.cpp')"
if [[ "$report" == diff* ]]; then
    printf '%s\n' "$report"
    echo "check-format: the lines above, changed since $(git rev-parse --short "$base"), do not follow .clang-format;" \
        "run 'git clang-format $(git rev-parse --short "$base")' to format them" >&2
    exit 1
fi
echo "check-format: the C++ lines changed since $(git rev-parse --short "$base") are formatted" >&2
