#!/bin/sh
# Runs a test program on a private virtual X server; exit 77 (skipped) when there is none.
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "skipped: xvfb-run is not installed (Debian package xvfb), so the GTK dialog cannot be shown" >&2
    exit 77
fi
# No accessibility bus on a throwaway server; GTK would only warn about it.
NO_AT_BRIDGE=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"
