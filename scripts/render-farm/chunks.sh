#!/bin/sh
# Prints the frame range of chunk INDEX when FRAMES frames starting at FIRST are split into
# COUNT chunks, as "FIRST:LAST" (both included). Chunk sizes differ by at most one frame, larger
# ones first, and the ranges cover every frame exactly once in order.
#
#   chunks.sh FIRST FRAMES COUNT INDEX
set -eu
if [ $# -ne 4 ]; then
    echo "usage: chunks.sh FIRST FRAMES COUNT INDEX" >&2
    exit 2
fi
first=$1 frames=$2 count=$3 index=$4
for value in "$first" "$frames" "$count" "$index"; do
    case $value in
        ''|*[!0-9]*) echo "chunks.sh: '$value' is not a whole number" >&2; exit 2 ;;
    esac
done
if [ "$count" -lt 1 ] || [ "$count" -gt "$frames" ]; then
    echo "chunks.sh: cannot split $frames frames into $count chunks" >&2
    exit 2
fi
if [ "$index" -ge "$count" ]; then
    echo "chunks.sh: chunk $index does not exist (there are $count)" >&2
    exit 2
fi
base=$((frames / count))
extra=$((frames % count))
if [ "$index" -lt "$extra" ]; then
    start=$((first + index * (base + 1)))
    size=$((base + 1))
else
    start=$((first + extra * (base + 1) + (index - extra) * base))
    size=$base
fi
echo "$start:$((start + size - 1))"
