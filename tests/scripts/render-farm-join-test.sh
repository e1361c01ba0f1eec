#!/bin/sh
# Frames rendered in three chunks on GNU parallel and joined equal the same frames rendered in
# one go, frame by frame after decoding (both lossless); every joined frame is shown at its own
# time (no drift at the joins), and the sound is the soundtrack from the first chunk's start and
# lasts as long as the picture.
set -eu
program=${1:?usage: render-farm-join-test.sh VORNA SCRIPTS_DIR}
farm=${2:?usage: render-farm-join-test.sh VORNA SCRIPTS_DIR}/render-farm
if ! command -v parallel > /dev/null; then
    echo "GNU parallel is not installed: skipped"
    exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/vorna-join-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# Frames 120 to 143 at 30 per second: 4 s to 4.8 s, beats 8.33 to 10, the opening scene. At
# 30 per second a chunk's container length is off by about 0.7 ms, which used to add up.
"$farm/render-farm.sh" --program "$program" --chunks 3 --jobs 2 --fps 30 --size 64x48 --frames 120:143 \
    --lossless "$work/joined.mp4"
"$program" --render "$work/whole.mp4" --frames 120:143 --fps 30 --size 64x48 --lossless --no-audio \
    > "$work/whole.log" 2>&1 || { cat "$work/whole.log"; exit 1; }

ffmpeg -nostdin -v error -i "$work/joined.mp4" -map 0:v -f framemd5 "$work/joined.md5"
ffmpeg -nostdin -v error -i "$work/whole.mp4" -map 0:v -f framemd5 "$work/whole.md5"
# Only the frame hashes: the streams' time bases may be written differently.
grep -v '^#' "$work/joined.md5" | awk -F, '{ print $NF }' > "$work/joined.sums"
grep -v '^#' "$work/whole.md5" | awk -F, '{ print $NF }' > "$work/whole.sums"
frames=$(wc -l < "$work/whole.sums")
if [ "$frames" -ne 24 ]; then
    echo "FAIL: the whole render has $frames frames, not 24"
    exit 1
fi
if ! cmp -s "$work/joined.sums" "$work/whole.sums"; then
    echo "FAIL: joined frames differ from the whole render's"
    diff "$work/joined.sums" "$work/whole.sums" || true
    exit 1
fi
# Frame k of the joined file is shown at k / 30 s, to well under a millisecond.
ffprobe -v error -select_streams v:0 -show_entries packet=pts_time -of csv=p=0 "$work/joined.mp4" | sort -n |
    awk '{ d = $1 - (NR - 1) / 30; if (d < 0) d = -d; if (d > worst) worst = d }
         END { printf "joined frames are at most %.3f ms off their times\n", worst * 1000; exit !(worst < 0.0001) }' ||
    { echo "FAIL: the joined frames drift off their times"; exit 1; }
if /usr/bin/python3 -c 'import numpy' 2> /dev/null; then
    "$(dirname "$0")/sound-lag.py" "$work/joined.mp4" "$(dirname "$program")/vorna.mp3" 4 0.8 ||
        { echo "FAIL: the joined sound is not the soundtrack from 4 s"; exit 1; }
else
    echo "not checked: the joined sound against the soundtrack (numpy is missing; Debian package python3-numpy)"
fi

video=$(ffprobe -v error -select_streams v:0 -show_entries stream=duration -of csv=p=0 "$work/joined.mp4")
audio=$(ffprobe -v error -select_streams a:0 -show_entries stream=duration -of csv=p=0 "$work/joined.mp4")
if ! awk -v v="$video" -v a="$audio" 'BEGIN { d = v - a; if (d < 0) d = -d; exit !(v > 0.75 && d < 0.03) }'; then
    echo "FAIL: picture lasts ${video} s, sound ${audio} s"
    exit 1
fi
echo "24 joined frames equal the whole render's; picture ${video} s, sound ${audio} s"
