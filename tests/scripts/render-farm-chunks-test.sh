#!/bin/sh
# The chunk arithmetic every runner (GNU parallel, Slurm, Kubernetes) shares: the chunks of a
# range cover each frame once, in order, sizes differing by at most one; bad input is refused.
set -eu
farm=${1:?usage: render-farm-chunks-test.sh SCRIPTS_DIR}/render-farm
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# FIRST FRAMES COUNT
for case in "0 7690 16" "100 10 3" "5 9 9" "0 1 1" "0 15380 7" "3 10 4"; do
    set -- $case
    first=$1 frames=$2 count=$3
    expected=$first smallest=$frames largest=0 i=0
    while [ "$i" -lt "$count" ]; do
        range=$("$farm/chunks.sh" "$first" "$frames" "$count" "$i")
        a=${range%%:*} b=${range#*:}
        [ "$a" -eq "$expected" ] || fail "$case chunk $i starts at $a, not $expected"
        [ "$b" -ge "$a" ] || fail "$case chunk $i is empty ($range)"
        size=$((b - a + 1))
        [ "$size" -lt "$smallest" ] && smallest=$size
        [ "$size" -gt "$largest" ] && largest=$size
        expected=$((b + 1))
        i=$((i + 1))
    done
    [ "$expected" -eq $((first + frames)) ] || fail "$case chunks end at $((expected - 1))"
    [ $((largest - smallest)) -le 1 ] || fail "$case chunk sizes range from $smallest to $largest"
done

for bad in "0 5 6 0" "0 5 0 0" "0 5 2 2" "0 x 2 0" "-1 5 2 0" "0 5 2"; do
    # shellcheck disable=SC2086  # the case's words are the arguments
    if "$farm/chunks.sh" $bad > /dev/null 2>&1; then
        fail "chunks.sh $bad was accepted"
    fi
done

# The whole show's frames as the program counts them: those that start before beat 534.
[ "$("$farm/show-frames.sh" 30)" -eq 7690 ] || fail "show-frames.sh 30"
[ "$("$farm/show-frames.sh" 60)" -eq 15380 ] || fail "show-frames.sh 60"
[ "$("$farm/show-frames.sh" 25)" -eq 6408 ] || fail "show-frames.sh 25"

[ "$failures" -eq 0 ] || exit 1
echo "chunk arithmetic: all cases pass"
