#!/usr/bin/env bash
# Installs the Debian packages the project needs that are not installed yet.
# The lists live in scripts/deps/*.txt, one package per line, '#' starts a comment. Then the npm
# packages of the browser tests (scripts/install-node-deps.sh).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

mapfile -t wanted < <(cat "$here"/deps/*.txt | sed -e 's/#.*//' -e 's/[[:space:]]//g' | grep -v '^$' | sort -u)

missing=()
for pkg in "${wanted[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)"
    [[ "$status" == "installed" ]] || missing+=("$pkg")
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exec "$here/install-node-deps.sh"
fi

echo "install-deps: installing ${#missing[@]} missing package(s): ${missing[*]}" >&2

if [[ $EUID -eq 0 ]]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
else
    echo "install-deps: these packages are missing and I am not root and sudo is not available:" >&2
    echo "    ${missing[*]}" >&2
    echo "install-deps: install them as root (apt-get install ${missing[*]}) and run again." >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q >&2
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
"$here/install-node-deps.sh"
