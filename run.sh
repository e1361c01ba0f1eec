#!/usr/bin/env bash
# Installs what is missing, builds the program in Release and runs it with the given options.
# ./run.sh --package builds the Debian package instead (scripts/package.sh).
#   ./run.sh --web [--port N]   builds the browser version instead (build/web) and serves its page
#                               files (copied to build/web-site) on 127.0.0.1 (port 8080 by
#                               default) until Ctrl-C
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

if [[ "${1:-}" == "--web" ]]; then
    shift
    port=8080
    while [[ $# -gt 0 ]]; do
        case "$1" in
            --port) [[ $# -ge 2 ]] || { echo "run.sh: --port needs a number" >&2; exit 2; }
                    port="$2"; shift 2 ;;
            --port=*) port="${1#*=}"; shift ;;
            *) echo "run.sh: unknown option for --web: $1 (usage: ./run.sh --web [--port N])" >&2; exit 2 ;;
        esac
    done
    [[ "$port" =~ ^[0-9]+$ ]] || { echo "run.sh: --port needs a number, not '$port'" >&2; exit 2; }
    "$root/scripts/install-deps.sh" web
    "$root/scripts/build-web.sh" >/dev/null
    # Served from a folder of the page's files alone (the list the browser build writes), never
    # from the build tree with its caches and absolute paths.
    web="$root/build/web"
    site="$root/build/web-site"
    rm -rf "$site"
    mkdir -p "$site"
    while IFS= read -r name; do
        [[ -z "$name" || "$name" == \#* ]] && continue
        cp -p "$web/$name" "$site/$name"
    done <"$web/page-files.txt"
    cp -p "$web/page-files.txt" "$site/"
    exec python3 "$root/scripts/serve-web.py" "$site" --port "$port"
fi

if [[ "${1:-}" == "--package" ]]; then
    "$root/scripts/install-deps.sh" package
    exec "$root/scripts/package.sh"
fi
"$root/scripts/install-deps.sh" build
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DVORNA_TESTS=OFF
exec "$root/build/release/bin/vorna" "$@"
