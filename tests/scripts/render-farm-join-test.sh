#!/bin/sh
# Frames rendered in three chunks on GNU parallel and joined equal the same frames rendered in
# one go, frame by frame after decoding (both lossless), and the joined file's sound lasts as
# long as its picture.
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

# Frames 40 to 51 at 10 per second: beats 19.2 to 21.2, the opening scene.
"$farm/render-farm.sh" --program "$program" --chunks 3 --jobs 2 --fps 10 --size 64x48 --frames 40:51 \
    --lossless "$work/joined.mp4"
"$program" --render "$work/whole.mp4" --frames 40:51 --fps 10 --size 64x48 --lossless --no-audio \
    > "$work/whole.log" 2>&1 || { cat "$work/whole.log"; exit 1; }

ffmpeg -nostdin -v error -i "$work/joined.mp4" -map 0:v -f framemd5 "$work/joined.md5"
ffmpeg -nostdin -v error -i "$work/whole.mp4" -map 0:v -f framemd5 "$work/whole.md5"
# Only the frame hashes: the streams' time bases may be written differently.
grep -v '^#' "$work/joined.md5" | awk -F, '{ print $NF }' > "$work/joined.sums"
grep -v '^#' "$work/whole.md5" | awk -F, '{ print $NF }' > "$work/whole.sums"
frames=$(wc -l < "$work/whole.sums")
if [ "$frames" -ne 12 ]; then
    echo "FAIL: the whole render has $frames frames, not 12"
    exit 1
fi
if ! cmp -s "$work/joined.sums" "$work/whole.sums"; then
    echo "FAIL: joined frames differ from the whole render's"
    diff "$work/joined.sums" "$work/whole.sums" || true
    exit 1
fi

video=$(ffprobe -v error -select_streams v:0 -show_entries stream=duration -of csv=p=0 "$work/joined.mp4")
audio=$(ffprobe -v error -select_streams a:0 -show_entries stream=duration -of csv=p=0 "$work/joined.mp4")
if ! awk -v v="$video" -v a="$audio" 'BEGIN { d = v - a; if (d < 0) d = -d; exit !(v > 1.1 && d < 0.03) }'; then
    echo "FAIL: picture lasts ${video} s, sound ${audio} s"
    exit 1
fi
echo "12 joined frames equal the whole render's; picture ${video} s, sound ${audio} s"
