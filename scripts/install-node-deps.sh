#!/usr/bin/env bash
# Installs the npm packages the browser tests and the page benchmark use (tests/web: puppeteer-core,
# which drives Debian's Chromium and downloads no browser of its own). Runs `npm ci` only when the
# installed packages are older than the lock file.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
dir="$here/../tests/web"
stamp="$dir/node_modules/.package-lock.json"

if [[ -f "$stamp" && ! "$dir/package-lock.json" -nt "$stamp" ]]; then
    exit 0
fi

if ! command -v npm >/dev/null 2>&1; then
    # Debian ships npm apart from nodejs; other Node.js builds bring their own.
    echo "install-node-deps: installing npm" >&2
    sudo=()
    [[ $EUID -eq 0 ]] || sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends npm >&2
fi

echo "install-node-deps: installing the npm packages of tests/web (npm ci)" >&2
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$dir" --no-audit --no-fund --loglevel=error >&2
