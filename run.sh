#!/usr/bin/env bash
# Installs what is missing, builds the program in Release and runs it with the given options.
# ./run.sh --package builds the Debian package instead (scripts/package.sh).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/install-deps.sh"
if [[ "${1:-}" == "--package" ]]; then
    exec "$root/scripts/package.sh"
fi
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DVORNA_TESTS=OFF
exec "$root/build/release/bin/vorna" "$@"
