#!/bin/sh
# Prints how many frames the whole show has at FPS frames per second: those that start before
# its end (534 beats at 125 per minute, 256.32 s), as `vorna --render` counts them.
#
#   show-frames.sh FPS
set -eu
fps=${1:?usage: show-frames.sh FPS}
case $fps in
    ''|*[!0-9]*) echo "show-frames.sh: '$fps' is not a whole number" >&2; exit 2 ;;
esac
# 256.32 s = 25632 / 100 s: the frames k with k / fps < 25632 / 100.
echo $(((25632 * fps + 99) / 100))
