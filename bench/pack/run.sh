#!/usr/bin/env bash
# Decoder throughput: packtool extract against unar on the same RAR 2.0 archive of a ~50 MB mixed
# corpus, plus the archive size against zip -9 of the same files.
# usage: bench/pack/run.sh [BUILD_DIR] [WORK_DIR]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/bench}"
work="${2:-${TMPDIR:-/tmp}/vorna-pack-bench}"

if [[ ! -x "$build/bin/packtool" ]]; then
    echo "bench: building packtool in $build"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORNA_TESTS=OFF > /dev/null
    cmake --build "$build" -j2 --target packtool
fi
packtool="$build/bin/packtool"
for tool in unar hyperfine zip python3; do
    command -v "$tool" > /dev/null || { echo "bench: $tool is missing (scripts/deps/pack.txt)"; exit 1; }
done

mkdir -p "$work"
cd "$work"
if [[ ! -d corpus ]]; then
    python3 "$root/bench/pack/make-corpus.py" corpus.tmp
    mv corpus.tmp corpus
fi
corpus_bytes=$(du -sb corpus | cut -f1)

echo "bench: packing $(ls corpus | wc -l) files, $corpus_bytes bytes"
rm -f bench.rar bench.zip
start=$(date +%s.%N)
(cd corpus && "$packtool" create --marker rar ../bench.rar * 2> ../create.log)
echo "bench: packtool create took $(echo "$(date +%s.%N) - $start" | bc) s"
(cd corpus && zip -q -9 ../bench.zip *)

hyperfine --warmup 1 --runs 5 --export-json times.json \
    --prepare 'rm -rf out-packtool' -n 'packtool extract' "'$packtool' extract bench.rar out-packtool" \
    --prepare 'rm -rf out-unar' -n 'unar' "unar -q -D -o out-unar bench.rar"

diff -r corpus out-packtool > /dev/null || { echo "bench: packtool extract output differs from the corpus"; exit 1; }
diff -r corpus out-unar > /dev/null || { echo "bench: unar output differs from the corpus"; exit 1; }
echo "bench: both extractions are byte-identical to the corpus"

python3 - "$corpus_bytes" <<'PY'
import json, os, sys
corpus = int(sys.argv[1])
results = {r["command"]: r for r in json.load(open("times.json"))["results"]}
ours, theirs = results["packtool extract"]["mean"], results["unar"]["mean"]
rar, zipped = os.path.getsize("bench.rar"), os.path.getsize("bench.zip")
print("bench: corpus            %10d bytes" % corpus)
print("bench: RAR 2.0 archive   %10d bytes (%.1f%% of the corpus)" % (rar, 100.0 * rar / corpus))
print("bench: zip -9            %10d bytes" % zipped)
print("bench: archive / zip -9  %.3f   (target <= 0.95)" % (rar / zipped))
print("bench: packtool extract  %.3f s  (%.1f MB/s)" % (ours, corpus / ours / 1e6))
print("bench: unar              %.3f s  (%.1f MB/s)" % (theirs, corpus / theirs / 1e6))
print("bench: unar / packtool   %.2fx  (target >= 2)" % (theirs / ours))
PY
