#!/bin/sh
# Joins video chunks rendered by `vorna --render --frames A:B --no-audio` into one file without
# re-encoding them (FFmpeg's concat demuxer; every chunk starts on a key frame), and lays the
# soundtrack over the whole once, cut to exactly the joined frames, so the sound has no gaps or
# clicks at the joins.
#
#   join.sh [--soundtrack FILE.mp3] [--no-audio] --fps N --first FRAME OUT.mp4 CHUNK.mp4...
#
# --first is the show frame the first chunk starts with (0 for the whole show). The chunks must
# follow each other in the given order.
set -eu

usage() {
    echo "usage: join.sh [--soundtrack FILE.mp3] [--no-audio] --fps N --first FRAME OUT.mp4 CHUNK.mp4..." >&2
    exit 2
}

soundtrack= fps= first= audio=yes
while [ $# -gt 0 ]; do
    case $1 in
        --soundtrack) soundtrack=${2:?--soundtrack needs a file}; shift 2 ;;
        --fps) fps=${2:?--fps needs a number}; shift 2 ;;
        --first) first=${2:?--first needs a frame}; shift 2 ;;
        --no-audio) audio=no; shift ;;
        --) shift; break ;;
        -*) echo "join.sh: unknown option '$1'" >&2; usage ;;
        *) break ;;
    esac
done
[ -n "$fps" ] && [ -n "$first" ] && [ $# -ge 2 ] || usage
out=$1
shift
if [ "$audio" = yes ] && [ ! -f "$soundtrack" ]; then
    echo "join.sh: soundtrack '${soundtrack}' not found (give --soundtrack, or --no-audio)" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vorna-join.XXXXXX")
trap 'rm -rf "$work"' EXIT
list=$work/chunks.txt
: > "$list"
for chunk in "$@"; do
    if [ ! -s "$chunk" ]; then
        echo "join.sh: chunk '$chunk' is missing or empty" >&2
        exit 1
    fi
    # The concat list quotes names in single quotes; a quote inside becomes '\''.
    path=$(realpath "$chunk" | sed "s/'/'\\\\''/g")
    # Each chunk lasts exactly its frames: left to itself the demuxer takes a chunk's length from
    # its container, a fraction of a millisecond off, and the error adds up join by join.
    count=$(ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets \
            -of csv=p=0 "$chunk")
    length=$(awk -v n="$count" -v r="$fps" 'BEGIN { printf "%.9f", n / r }')
    printf "file '%s'\nduration %s\n" "$path" "$length" >> "$list"
done

ffmpeg -nostdin -v error -y -f concat -safe 0 -i "$list" -c copy "$work/video.mp4"
frames=$(ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets \
         -of csv=p=0 "$work/video.mp4")
if [ "$audio" = no ]; then
    mv "$work/video.mp4" "$out"
else
    # The sound of frames FIRST to FIRST + frames, at the volume the show plays it.
    start=$(awk -v f="$first" -v r="$fps" 'BEGIN { printf "%.6f", f / r }')
    length=$(awk -v n="$frames" -v r="$fps" 'BEGIN { printf "%.6f", n / r }')
    ffmpeg -nostdin -v error -y -i "$work/video.mp4" -ss "$start" -t "$length" -i "$soundtrack" \
        -map 0:v -map 1:a -c:v copy -af "volume=0.8,apad" -c:a aac -b:a 192k -t "$length" \
        -movflags +faststart "$out"
fi
echo "join.sh: $# chunks, $frames frames joined into $out" >&2
