#!/bin/sh
# Runs one browser test program with Node.js; exit 77 (skipped) where Node.js or the npm
# packages are missing.
here="$(cd "$(dirname "$0")" && pwd)"
if ! command -v node >/dev/null 2>&1; then
    echo "skipped: node is not installed (Debian package nodejs), so the browser cannot be driven" >&2
    exit 77
fi
if [ ! -d "$here/node_modules/puppeteer-core" ]; then
    echo "skipped: puppeteer-core is not installed in tests/web (scripts/install-node-deps.sh installs it)" >&2
    exit 77
fi
script="$1"
shift
exec node "$here/$script" "$@"
