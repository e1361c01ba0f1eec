#!/usr/bin/env bash
# Installs the Debian packages a purpose needs that are not installed yet.
#   install-deps.sh [build|package|web|test]   (default: test, which is everything)
#     build    build and run the program (./run.sh)
#     package  build the Debian package (./run.sh --package)
#     web      build and serve the browser version (./run.sh --web)
#     test     everything, then the npm packages of the browser tests (./test.sh)
# The lists live in scripts/deps/*.txt, one package per line, '#' starts a comment. Building uses
# the lists named below; every other list is needed by the tests only.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
purpose="${1:-test}"

build=(base app assets audio content effects gfx music pack)
case "$purpose" in
    build) lists=("${build[@]}") ;;
    package) lists=("${build[@]}" packaging) ;;
    web) lists=("${build[@]}" web) ;;
    test) lists=() ;;
    *) echo "install-deps: unknown purpose '$purpose' (build, package, web or test)" >&2; exit 2 ;;
esac
if [[ ${#lists[@]} -eq 0 ]]; then
    files=("$here"/deps/*.txt)
else
    files=("${lists[@]/#/$here/deps/}")
    files=("${files[@]/%/.txt}")
fi

mapfile -t wanted < <(cat "${files[@]}" | sed -e 's/#.*//' -e 's/[[:space:]]//g' | grep -v '^$' | sort -u)

missing=()
for pkg in "${wanted[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)"
    [[ "$status" == "installed" ]] || missing+=("$pkg")
done

if [[ ${#missing[@]} -gt 0 ]]; then
    echo "install-deps: installing ${#missing[@]} missing package(s) for $purpose: ${missing[*]}" >&2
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
fi

if [[ "$purpose" == test ]]; then
    exec "$here/install-node-deps.sh"
fi
