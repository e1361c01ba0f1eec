#!/bin/sh
# The setup dialog closes on Ctrl-C (SIGINT) and SIGTERM, and the program exits with 130 or 143
# within a second, remembering nothing. Runs under a virtual X server (run-under-xvfb.sh).
#   dialog-signal-test.sh VORNA
set -eu
program=${1:?usage: dialog-signal-test.sh VORNA}
work=$(mktemp -d "${TMPDIR:-/tmp}/vorna-dialog.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy
failures=0
for pair in INT:130 TERM:143; do
    signal=${pair%:*} expected=${pair#*:}
    "$program" > "$work/$signal.log" 2>&1 &
    pid=$!
    # The dialog is up once its window exists on the display.
    tries=0
    until xwininfo -root -tree 2> /dev/null | grep -q '"Setup"'; do
        tries=$((tries + 1))
        if [ "$tries" -gt 300 ] || ! kill -0 "$pid" 2> /dev/null; then
            cat "$work/$signal.log"
            echo "FAIL: the dialog never showed"
            kill "$pid" 2> /dev/null || true
            exit 1
        fi
        sleep 0.1
    done
    sent=$(date +%s.%N)
    kill -"$signal" "$pid"
    # Five seconds at most, so a dialog that ignores the signal fails the test instead of hanging it.
    tries=0
    while kill -0 "$pid" 2> /dev/null && [ "$(ps -o stat= -p "$pid" | cut -c1)" != Z ] && [ "$tries" -lt 50 ]; do
        tries=$((tries + 1))
        sleep 0.1
    done
    kill -KILL "$pid" 2> /dev/null || true
    code=0
    wait "$pid" || code=$?
    took=$(awk -v a="$sent" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
    echo "SIG$signal: exit $code after $took s"
    [ "$code" -eq "$expected" ] || { echo "FAIL: exit $code, not $expected"; failures=$((failures + 1)); }
    awk -v t="$took" 'BEGIN { exit !(t < 1.5) }' || { echo "FAIL: closing took $took s"; failures=$((failures + 1)); }
done
[ ! -e "$work/config/vorna/settings.ini" ] || { echo "FAIL: a signal saved the settings"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ]
