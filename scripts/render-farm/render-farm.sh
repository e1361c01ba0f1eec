#!/bin/sh
# Renders the show (or a frame range of it) in N chunks with GNU parallel, on this machine's
# cores or on other hosts over ssh, and joins them into one video with the soundtrack.
#
#   render-farm.sh [options] OUT.mp4
#     --chunks N          how many chunks (default: 4 per job slot)
#     --fps N             frame rate (default 60)
#     --size WxH          frame size (default 1280x720)
#     --frames FIRST:LAST only these frames of the show (default: all of it)
#     --lossless          lossless chunks and result (H.264 at quantiser 0)
#     --no-audio          no soundtrack in the result
#     --jobs N            chunks rendered at once per host (default: parallel's, one per core)
#     --sshlogin LOGIN    render on this host too (repeatable; ":" is this machine); vorna must
#                         be installed at the same path there
#     --program PATH      the vorna program (default: the one installed beside this script,
#                         or in a source tree the release build)
#     --soundtrack FILE   vorna.mp3 (default: the program's, beside it or in its share/vorna)
#     --keep DIR          keep the chunks in DIR instead of a temporary folder
#
# Each job's software GL (Mesa llvmpipe) gets its share of the host's cores (LP_NUM_THREADS),
# so the jobs do not start more rasteriser threads than there are cores. A failed join keeps
# the chunks and says where they are.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
# Installed, this script is bin/vorna-render-farm and its helpers are in share/vorna/render-farm;
# in the source tree they are beside it.
if [ -f "$here/chunks.sh" ]; then
    farm=$here
    program=$(cd "$here/../.." && pwd)/build/release/bin/vorna
else
    farm=$(cd "$here/../share/vorna/render-farm" 2> /dev/null && pwd) || {
        echo "render-farm.sh: the farm's scripts are not in $here/../share/vorna/render-farm" >&2
        exit 2
    }
    program=$here/vorna
fi
soundtrack= chunks= fps=60 size=1280x720 frames= lossless= audio=yes jobs= keep=
sshlogins=

fail() {
    echo "render-farm.sh: $*" >&2
    exit 2
}

while [ $# -gt 0 ]; do
    case $1 in
        --chunks) chunks=${2:?}; shift 2 ;;
        --fps) fps=${2:?}; shift 2 ;;
        --size) size=${2:?}; shift 2 ;;
        --frames) frames=${2:?}; shift 2 ;;
        --lossless) lossless=--lossless; shift ;;
        --no-audio) audio=no; shift ;;
        --jobs) jobs=${2:?}; shift 2 ;;
        --sshlogin) sshlogins="$sshlogins --sshlogin ${2:?}"; shift 2 ;;
        --program) program=${2:?}; shift 2 ;;
        --soundtrack) soundtrack=${2:?}; shift 2 ;;
        --keep) keep=${2:?}; shift 2 ;;
        -h|--help) sed -n '2,24s/^# \{0,1\}//p' "$0"; exit 0 ;;
        -*) fail "unknown option '$1'" ;;
        *) break ;;
    esac
done
[ $# -eq 1 ] || fail "give one output file (OUT.mp4); see --help"
out=$1
command -v parallel > /dev/null || fail "GNU parallel is not installed (apt-get install parallel)"
[ -x "$program" ] || fail "no vorna program at '$program' (build it with ./run.sh, or give --program)"
program=$(realpath "$program")
# The build tree has the soundtrack beside the program, an install in its share/vorna.
if [ -z "$soundtrack" ]; then
    soundtrack=$(dirname "$program")/vorna.mp3
    [ -f "$soundtrack" ] || soundtrack=$(dirname "$program")/../share/vorna/vorna.mp3
fi
if [ "$audio" = yes ] && [ ! -f "$soundtrack" ]; then
    fail "no soundtrack at '$soundtrack' (give --soundtrack FILE, or --no-audio)"
fi

showFrames=$("$farm/show-frames.sh" "$fps")
if [ -n "$frames" ]; then
    first=${frames%%:*}
    last=${frames#*:}
else
    first=0
    last=$((showFrames - 1))
fi
case "$first$last" in *[!0-9]*|'') fail "--frames expects FIRST:LAST, got '$frames'" ;; esac
[ "$first" -le "$last" ] && [ "$last" -lt "$showFrames" ] ||
    fail "--frames $first:$last is not inside the show's frames 0 to $((showFrames - 1))"
count=$((last - first + 1))
if [ -z "$chunks" ]; then
    chunks=$((4 * $(nproc)))
fi
[ "$chunks" -le "$count" ] || chunks=$count

if [ -n "$keep" ]; then
    mkdir -p "$keep"
    work=$(cd "$keep" && pwd)
else
    work=$(mktemp -d "${TMPDIR:-/tmp}/vorna-farm.XXXXXX")
    trap 'rm -rf "$work"' EXIT
fi
case $out in /*) ;; *) out=$(pwd)/$out ;; esac

i=0
: > "$work/ranges.txt"
while [ "$i" -lt "$chunks" ]; do
    echo "$i $("$farm/chunks.sh" "$first" "$count" "$chunks" "$i")" >> "$work/ranges.txt"
    i=$((i + 1))
done

echo "render-farm.sh: frames $first to $last at $fps per second in $chunks chunks" >&2
# Each job writes chunk-I.mp4 in its working folder; on other hosts parallel brings it back.
remote= bar=
[ -z "$sshlogins" ] || remote="--return chunk-{1}.mp4 --cleanup"
[ ! -t 2 ] || bar=--bar
# One rasteriser thread per core a job has: with parallel's default of a job per core that is
# one; with --jobs N it is the host's cores over N, worked out on each host.
threads=1
[ -z "$jobs" ] || threads="\$(( \$(nproc) / $jobs > 0 ? \$(nproc) / $jobs : 1 ))"
# shellcheck disable=SC2086  # the ssh logins and the job, bar and return options are separate words
(cd "$work" && parallel --colsep ' ' --halt now,fail=1 $bar ${jobs:+--jobs "$jobs"} $sshlogins $remote \
    LP_NUM_THREADS="$threads" "$program" --render chunk-{1}.mp4 --frames {2} --fps "$fps" --size "$size" \
    --no-audio $lossless '> chunk-{1}.log 2>&1 || { cat chunk-{1}.log >&2; exit 1; }' \
    :::: ranges.txt)

set --
i=0
while [ "$i" -lt "$chunks" ]; do
    set -- "$@" "$work/chunk-$i.mp4"
    i=$((i + 1))
done
if [ "$audio" = yes ]; then
    set -- --soundtrack "$soundtrack" --fps "$fps" --first "$first" "$out" "$@"
else
    set -- --no-audio --fps "$fps" --first "$first" "$out" "$@"
fi
if ! "$farm/join.sh" "$@"; then
    # Hours of rendering are not thrown away for a join that can be run again.
    trap - EXIT
    echo "render-farm.sh: the join failed; the $chunks chunks are kept in $work" >&2
    echo "render-farm.sh: join them again with: $farm/join.sh $*" >&2
    exit 1
fi
