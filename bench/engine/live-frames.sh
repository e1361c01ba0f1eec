#!/usr/bin/env bash
# Live frame time of every scene, programs side by side: each scene's middle beat drawn by
# engine_bench at 640x480 (the time per drawn frame over FRAMES frames), the programs taking turns
# ROUNDS times so they share the machine's load alike; prints each program's median per scene and
# the ratio of the first program's to each other's.
#
#   bench/engine/live-frames.sh ENGINE_BENCH...        e.g. an old and a new build's engine_bench
#
# SIZE=WxH, FRAMES=N (default 30), ROUNDS=N (default 3), SCENES="manta finale" to pick. Run it under
# `taskset -c 0,1` with LP_NUM_THREADS=2 for the two-core figures.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: bench/engine/live-frames.sh ENGINE_BENCH..." >&2; exit 2; }
programs=("$@")
size=${SIZE:-640x480} frames=${FRAMES:-30} rounds=${ROUNDS:-3}
export SDL_VIDEODRIVER=offscreen
scenes=(manta:4:40 credits:40:116 tube:116:180 mushroom:180:204 greetings:204:276 cave:276:320
        canyon:320:376 halo:376:408 finale:408:534)
declare -A times
for scene in "${scenes[@]}"; do
    IFS=: read -r name start end <<< "$scene"
    if [ -n "${SCENES:-}" ]; then case " $SCENES " in *" $name "*) ;; *) continue ;; esac; fi
    beat=$(( (start + end) / 2 ))
    for ((round = 0; round < rounds; ++round)); do
        for p in "${!programs[@]}"; do
            ms=$("${programs[$p]}" --size "$size" --beat "$beat" --frames "$frames" 2>/dev/null |
                 awk '/^drawn frame/ { print $3 }')
            [ -n "$ms" ] || { echo "live-frames.sh: ${programs[$p]} gave no frame time at beat $beat" >&2; exit 1; }
            times[$name,$p]="${times[$name,$p]:-} $ms"
        done
    done
done
median() { tr ' ' '\n' <<< "$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for p in "${!programs[@]}"; do echo "program $p: ${programs[$p]}"; done
printf '%-10s %5s' scene beat
for p in "${!programs[@]}"; do printf ' | %9s' "$p: ms"; done
for ((p = 1; p < ${#programs[@]}; ++p)); do printf ' | %7s' "0/$p"; done
echo
for scene in "${scenes[@]}"; do
    IFS=: read -r name start end <<< "$scene"
    [ -n "${times[$name,0]:-}" ] || continue
    printf '%-10s %5d' "$name" $(( (start + end) / 2 ))
    first=$(median "${times[$name,0]}")
    for p in "${!programs[@]}"; do printf ' | %9.2f' "$(median "${times[$name,$p]}")"; done
    for ((p = 1; p < ${#programs[@]}; ++p)); do
        printf ' | %6.2fx' "$(awk -v a="$first" -v b="$(median "${times[$name,$p]}")" 'BEGIN { print a / b }')"
    done
    echo
done
