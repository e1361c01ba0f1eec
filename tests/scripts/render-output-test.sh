#!/bin/sh
# What a user gets from offline rendering: a render stopped by Ctrl-C or SIGTERM still plays,
# picture and sound of one length, and says so with 130 or 143; a run of screenshots stops too;
# a render starting later carries the soundtrack from its own start; --frames N:N is one frame;
# a screenshot taken after an earlier one (through a saved state) equals a straight run's.
#
#   render-output-test.sh VORNA TESTS_SCRIPTS_DIR
set -eu
program=${1:?usage: render-output-test.sh VORNA TESTS_SCRIPTS_DIR}
here=${2:?usage: render-output-test.sh VORNA TESTS_SCRIPTS_DIR}
soundtrack=$(dirname "$program")/vorna.mp3
for tool in ffmpeg ffprobe; do
    command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed (Debian package ffmpeg)"; exit 77; }
done
/usr/bin/python3 -c 'import numpy' 2> /dev/null ||
    { echo "skipped: numpy is not installed (Debian package python3-numpy)"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/vorna-render-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
now() { date +%s.%N; }
duration() { ffprobe -v error -select_streams "$2" -show_entries stream=duration -of csv=p=0 "$1"; }

# Starts the program in the background, sends SIGNAL once the log holds PATTERN, and waits.
# Sets code and took (seconds from the signal to the exit).
interrupt() {
    signal=$1 pattern=$2 log=$3
    shift 3
    "$program" "$@" > "$log" 2>&1 &
    pid=$!
    tries=0
    until grep -q "$pattern" "$log" 2> /dev/null; do
        tries=$((tries + 1))
        if [ "$tries" -gt 600 ] || ! kill -0 "$pid" 2> /dev/null; then
            cat "$log"
            kill "$pid" 2> /dev/null || true
            fail "the program never got to '$pattern'"
            code=-1 took=0
            return
        fi
        sleep 0.1
    done
    sleep 0.2
    sent=$(now)
    kill -"$signal" "$pid" 2> /dev/null || true
    code=0
    wait "$pid" || code=$?
    took=$(awk -v a="$sent" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }')
}

for pair in INT:130 TERM:143; do
    signal=${pair%:*} expected=${pair#*:}
    file=$work/stopped-$signal.mp4
    interrupt "$signal" "frame" "$work/$signal.log" --render "$file" --size 64x48 --fps 30 --end 120
    [ "$code" -eq "$expected" ] || fail "SIG$signal: exit code $code, not $expected"
    awk -v t="$took" 'BEGIN { exit !(t < 1.0) }' || fail "SIG$signal: stopping took $took s"
    grep -q "stopped by SIG$signal at frame" "$work/$signal.log" || fail "SIG$signal: no word of where it stopped"
    errors=$(ffmpeg -nostdin -v error -i "$file" -f null - 2>&1 || echo "ffmpeg failed")
    [ -z "$errors" ] || fail "SIG$signal: the stopped render does not decode: $errors"
    video=$(duration "$file" v:0)
    audio=$(duration "$file" a:0)
    awk -v v="$video" -v a="$audio" 'BEGIN { d = v - a; if (d < 0) d = -d; exit !(v > 0.3 && d < 0.05) }' ||
        fail "SIG$signal: the stopped render's picture lasts ${video} s, its sound ${audio} s"
    echo "SIG$signal: exit $code after $took s; picture ${video} s, sound ${audio} s"
done

# Screenshots: the signal arrives while the second is being stepped to (some 60000 frames at
# 240 per second, seconds of work); stepping stops at once and the picture is never written.
interrupt INT "written" "$work/shots.log" --screenshot 10="$work/a.png" --screenshot 530="$work/b.png" --size 64x48 --fps 240
[ "$code" -eq 130 ] || fail "screenshots: exit code $code after SIGINT, not 130"
awk -v t="$took" 'BEGIN { exit !(t < 1.0) }' || fail "screenshots: stopping took $took s"
[ ! -e "$work/b.png" ] || fail "screenshots: the one after the signal was written"
echo "screenshots: exit $code after $took s"

# Four beats from beat 100 (48 s): their sound is the soundtrack from 48 s, not from 0.
"$program" --render "$work/part.mp4" --start 100 --end 104 --size 64x48 --fps 30 > "$work/part.log" 2>&1 ||
    { cat "$work/part.log"; fail "the render from beat 100 failed"; }
"$here/sound-lag.py" "$work/part.mp4" "$soundtrack" 48 || fail "the render from beat 100 has the wrong sound"

# One frame.
"$program" --render "$work/one.mp4" --frames 77:77 --size 64x48 > "$work/one.log" 2>&1 ||
    { cat "$work/one.log"; fail "--frames 77:77 failed"; }
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 \
         "$work/one.mp4" 2> /dev/null || echo none)
[ "$frames" = 1 ] || fail "--frames 77:77 wrote $frames frames, not 1"

# Beat 44.01 lies between frames, so the next screenshot goes back to a saved state first.
(cd "$work" && "$program" --screenshot 44.01=first.png --screenshot 46=after.png --size 64x48 > shots2.log 2>&1 &&
    "$program" --screenshot 46=straight.png --size 64x48 > shots3.log 2>&1) ||
    { cat "$work/shots2.log" "$work/shots3.log"; fail "the screenshots at beat 46 failed"; }
cmp -s "$work/after.png" "$work/straight.png" ||
    fail "beat 46 after a screenshot at beat 44.01 differs from beat 46 photographed straight"

[ "$failures" -eq 0 ]
