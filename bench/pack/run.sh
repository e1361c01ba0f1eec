#!/usr/bin/env bash
# Decoder throughput on the same RAR 2.0 archive of a ~80 MB mixed corpus: packtool extract
# against unar (both writing the files), and packtool verify (decoding and checking in memory)
# against gzip -d decoding the same bytes as one gzip stream. Also the archive size against
# zip -9 of the same files.
# usage: bench/pack/run.sh [BUILD_DIR] [WORK_DIR]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/bench}"
work="${2:-${TMPDIR:-/tmp}/vorna-pack-bench}"

# Always brought up to date: a stale tool would measure old code.
if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORNA_TESTS=OFF > /dev/null
fi
cmake --build "$build" --target packtool > /dev/null
packtool="$build/bin/packtool"
for tool in unar hyperfine zip gzip python3; do
    command -v "$tool" > /dev/null || { echo "bench: $tool is missing (scripts/deps/pack.txt)"; exit 1; }
done

mkdir -p "$work"
cd "$work"
if [[ ! -d corpus ]]; then
    python3 "$root/bench/pack/make-corpus.py" corpus.tmp
    mv corpus.tmp corpus
fi
corpus_bytes=$(du -sb corpus | cut -f1)

# The archive is rebuilt only when the tool changed, so decoder work does not wait for the
# compressor every run.
if [[ ! -f bench.rar || "$packtool" -nt bench.rar ]]; then
    echo "bench: packing $(ls corpus | wc -l) files, $corpus_bytes bytes"
    rm -f bench.rar bench.zip
    start=$(date +%s.%N)
    (cd corpus && "$packtool" create --marker rar ../bench.rar * 2> ../create.log)
    echo "bench: packtool create took $(echo "$(date +%s.%N) - $start" | bc) s"
fi
[[ -f bench.zip ]] || (cd corpus && zip -q -9 ../bench.zip *)
[[ -f corpus.gz ]] || (cd corpus && cat * | gzip -6 > ../corpus.gz)

hyperfine --warmup 1 --runs 5 --export-json times.json \
    --prepare 'rm -rf out-packtool' -n 'packtool extract' "'$packtool' extract bench.rar out-packtool" \
    --prepare 'rm -rf out-unar' -n 'unar' "unar -q -D -o out-unar bench.rar" \
    --prepare ':' -n 'packtool verify' "'$packtool' verify bench.rar" \
    --prepare ':' -n 'gzip -d' "gzip -d -c corpus.gz"

diff -r corpus out-packtool > /dev/null || { echo "bench: packtool extract output differs from the corpus"; exit 1; }
diff -r corpus out-unar > /dev/null || { echo "bench: unar output differs from the corpus"; exit 1; }
"$packtool" verify bench.rar > /dev/null || { echo "bench: packtool verify failed"; exit 1; }
(cd corpus && cat *) | cmp -s - <(gzip -d -c corpus.gz) || { echo "bench: gzip -d output differs from the corpus"; exit 1; }
echo "bench: both extractions are byte-identical to the corpus; verify passed; gzip -d gives the corpus"

python3 - "$corpus_bytes" <<'PY'
import json, os, sys
corpus = int(sys.argv[1])
runs = {r["command"]: r for r in json.load(open("times.json"))["results"]}
results = {name: r["mean"] for name, r in runs.items()}
# On a shared machine wall time mostly measures the other programs; CPU time (user + system)
# is what each decoder itself spent.
cpu = {name: r["user"] + r["system"] for name, r in runs.items()}
rar, zipped, gz = os.path.getsize("bench.rar"), os.path.getsize("bench.zip"), os.path.getsize("corpus.gz")
print("bench: corpus            %10d bytes" % corpus)
print("bench: RAR 2.0 archive   %10d bytes (%.1f%% of the corpus)" % (rar, 100.0 * rar / corpus))
print("bench: zip -9            %10d bytes" % zipped)
print("bench: gzip -6 stream    %10d bytes" % gz)
print("bench: archive / zip -9  %.3f   (target <= 0.95)" % (rar / zipped))
for name in ("packtool extract", "unar", "packtool verify", "gzip -d"):
    print("bench: %-17s %.3f s wall (%.1f MB/s), %.3f s CPU" % (name, results[name], corpus / results[name] / 1e6,
                                                              cpu[name]))
for label, times in (("wall", results), ("CPU", cpu)):
    print("bench: unar / packtool extract    %.2fx %-4s (target >= 3)" % (times["unar"] / times["packtool extract"], label))
    print("bench: gzip -d / packtool verify  %.2fx %-4s (target >= 2.5)" % (times["gzip -d"] / times["packtool verify"], label))
PY
