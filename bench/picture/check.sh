#!/usr/bin/env bash
# Picture check for a change meant to leave the show as it is: the frames at 30 beats across all
# nine scenes, drawn by a reference program and by the changed one, compared beat by beat. A beat
# passes within 1/255 mean absolute difference and at least 55 dB PSNR; the frames and a picture
# of where they differ stay in the output folder to be looked at.
#
#   bench/picture/check.sh REFERENCE_VORNA [VORNA] [OUTPUT_FOLDER]
#
# VORNA defaults to build/release/bin/vorna, the folder to a new one under $TMPDIR. SIZE=WxH
# draws another size than 1280x720. Exits 1 when any beat fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
reference=${1:?usage: bench/picture/check.sh REFERENCE_VORNA [VORNA] [OUTPUT_FOLDER]}
program=${2:-$root/build/release/bin/vorna}
out=${3:-$(mktemp -d "${TMPDIR:-/tmp}/vorna-picture-check.XXXXXX")}
diff_tool=$(dirname "$program")/picture_diff
[ -x "$diff_tool" ] || diff_tool=$root/build/release/bin/picture_diff
[ -x "$diff_tool" ] || { echo "check.sh: no picture_diff beside $program or in build/release/bin" >&2; exit 1; }
size=${SIZE:-1280x720}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
mkdir -p "$out"

# Three beats in most scenes, two in the short ones, eight in the finale (its crossfades among them).
beats=(12 24 36  50 78 104  124 150 172  186 198  214 240 266  284 300 314  330 350 370  384 400
       416 440 456 470 484 500 514 528)

shoot() {  # program, prefix
    local args=()
    for beat in "${beats[@]}"; do args+=(--screenshot "$beat=$out/$2-$beat.png"); done
    "$1" --size "$size" "${args[@]}" > "$out/$2.log" 2>&1 || { cat "$out/$2.log" >&2; exit 1; }
}
shoot "$reference" reference
shoot "$program" changed

failed=0
printf '%-6s %s\n' beat "difference (changed against reference)"
for beat in "${beats[@]}"; do
    line=$("$diff_tool" "$out/reference-$beat.png" "$out/changed-$beat.png" "$out/where-$beat.png")
    verdict=$(awk '{ mean = $2; sub("/255", "", mean); psnr = $4
                     print (mean + 0 <= 1.0 && (psnr == "inf" || psnr + 0 >= 55.0)) ? "ok" : "FAIL" }' <<< "$line")
    [ "$verdict" = ok ] || failed=1
    printf '%-6s %s  %s\n' "$beat" "$line" "$verdict"
done
echo "frames and where-BEAT.png (differing pixels lit) in $out"
exit $failed
