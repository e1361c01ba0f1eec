#!/usr/bin/env bash
# Offline rendering speed: four beats from the middle of every scene's window at 1280x720 and
# 30 frames per second, each scene's real-time factor (render time over picture time) and the
# whole show's estimate weighted by window length, with each render's peak memory. Given several
# programs (e.g. before and after a change), every scene is rendered by each in turn, so they
# share the machine's load alike.
#
#   bench/render/run.sh [VORNA...]     (default: build/release/bin/vorna)
#
# BEATS=N renders N beats per scene instead of 4, SCENES="credits finale" only those scenes
# (the estimate then weighs only them): quicker looks on a busy machine. ROUNDS=N renders every
# scene N times with each program, the programs taking turns, and takes each one's median: on a
# machine others load too, one render can take twice as long as the next.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=("$root/build/release/bin/vorna")
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d "${TMPDIR:-/tmp}/vorna-render-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Scene windows in beats, in running order as the first program lists them, and the beats
# rendered from each: the middle of the window (in the finale that is one of its crossfades).
mapfile -t scenes < <("${programs[0]}" --list-scenes | awk '{ print $1 ":" $2 ":" $3 }')
[ ${#scenes[@]} -gt 0 ] ||
    { echo "render bench: '${programs[0]} --list-scenes' listed no scenes (name a program that has it first)" >&2; exit 1; }
beats=${BEATS:-4} fps=30 size=1280x720 rounds=${ROUNDS:-1}
if [ -n "${SCENES:-}" ]; then
    chosen=()
    for scene in "${scenes[@]}"; do
        case " $SCENES " in *" ${scene%%:*} "*) chosen+=("$scene") ;; esac
    done
    scenes=("${chosen[@]}")
fi

declare -A factor memory
for scene in "${scenes[@]}"; do
    IFS=: read -r name start end <<< "$scene"
    from=$(( (start + end - beats) / 2 ))
    for ((round = 0; round < rounds; ++round)); do
        for p in "${!programs[@]}"; do
            log=$work/$name-$p.log
            /usr/bin/time -f "peak %M KB" "${programs[$p]}" --render "$work/out.mp4" --start "$from" \
                --end $((from + beats)) --fps $fps --size $size --no-audio > "$log" 2>&1 ||
                { cat "$log" >&2; exit 1; }
            # The progress line's frames and wall time ("58/58 frames ... done in 1:02").
            factor[$name,$p]="${factor[$name,$p]:-} $(grep 'done in' "$log" | tail -1 | awk -v f=$fps '{
                split($0, a, "/"); n = a[1]; sub(/.* /, "", n)
                t = $NF; split(t, c, ":"); s = 0; for (i = 1; i in c; ++i) s = s * 60 + c[i]
                printf "%.2f", s / (n / f) }')"
            memory[$name,$p]=$(awk '/^peak/ { printf "%d", $2 / 1024 }' "$log")
        done
    done
    for p in "${!programs[@]}"; do
        factor[$name,$p]=$(tr ' ' '\n' <<< "${factor[$name,$p]}" | grep . | sort -g |
            awk '{ v[NR] = $1 } END { printf "%.2f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    done
done

for p in "${!programs[@]}"; do echo "program $p: ${programs[$p]}"; done
printf '%-10s %6s' scene beats
for p in "${!programs[@]}"; do printf ' | %-22s' "$p: RTF, peak MB"; done
echo
declare -a total
for p in "${!programs[@]}"; do total[$p]=0; done
for scene in "${scenes[@]}"; do
    IFS=: read -r name start end <<< "$scene"
    printf '%-10s %6d' "$name" $((end - start))
    for p in "${!programs[@]}"; do
        printf ' | %10sx %9s' "${factor[$name,$p]}" "${memory[$name,$p]}"
        total[$p]=$(awk -v t="${total[$p]}" -v f="${factor[$name,$p]}" -v w=$((end - start)) 'BEGIN { print t + f * w }')
    done
    echo
done
weight=0
for scene in "${scenes[@]}"; do
    IFS=: read -r name start end <<< "$scene"
    weight=$((weight + end - start))
done
printf '%-10s %6d' show $weight
for p in "${!programs[@]}"; do
    printf ' | %10sx %9s' "$(awk -v t="${total[$p]}" -v w=$weight 'BEGIN { printf "%.2f", t / w }')" ""
done
echo
