#!/usr/bin/env bash
# Builds the archive fuzzer and the truncation driver with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, then fuzzes the reader and the decoder for a while and decodes
# truncated real members. Any finding fails the run.
# usage: run-fuzz.sh SOURCE_DIR WORK_DIR PACKTOOL [RUNS]
# The test suite runs a fixed number of inputs from a fixed seed, so a run is the same on every
# machine and a failure can be replayed; VORNA_FUZZ_SECONDS=N fuzzes for N seconds from a fresh
# seed instead, for hunting.
set -euo pipefail

src="$1"
work="$2"
packtool="$3"
runs="${4:-12000}"

mkdir -p "$work/seeds" "$work/corpus"
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all -I"$src/src")
if [[ -n "${VORNA_FUZZ_COVERAGE:-}" ]]; then
    # Coverage of what the corpus reaches, instead of fuzzing (scripts/fuzz.sh archive --coverage).
    flags=(-std=c++20 -O1 -g -fprofile-instr-generate -fcoverage-mapping -I"$src/src")
fi
sources=()
for file in "$src"/src/pack/*.cpp; do
    # The browser build's table CRC stands in for libdeflate's; natively the latter is linked.
    [[ "$(basename "$file")" == Crc32Table.cpp ]] || sources+=("$file")
done

echo "run-fuzz: building with $(command -v clang++)"
clang++ "${flags[@]}" -fsanitize=fuzzer "$src/tests/pack/fuzz/FuzzArchive.cpp" "${sources[@]}" -ldeflate -o "$work/fuzz_archive"
clang++ "${flags[@]}" "$src/tests/pack/fuzz/TruncatedMembers.cpp" "${sources[@]}" -ldeflate -o "$work/truncated_members"

# Seeds: real archives when the shared test data is there, and packs the tool writes.
testdata="$src/../shared/testdata/rar"
real=()
if [[ -d "$testdata" ]]; then
    real=("$testdata"/*.rar)
    cp "${real[@]}" "$work/seeds/"
else
    echo "run-fuzz: no real archives at $testdata; seeding with the tool's archives only"
fi
head -c 3000 "$src/src/pack/ArchiveDecoder.cpp" > "$work/text.txt"
python3 -c "
import math, struct
with open('$work/pcm.raw', 'wb') as f:
    for i in range(1500):
        f.write(struct.pack('<hh', int(8000*math.sin(i*0.05)), int(6000*math.sin(i*0.031))))
"
"$packtool" create --marker pack "$work/seeds/pack.bin" "$work/text.txt" "$work/pcm.raw" 2>/dev/null
"$packtool" create --marker rar --solid "$work/seeds/solid.rar" "$work/text.txt" "$work/pcm.raw" "$work/text.txt" 2>/dev/null
"$packtool" create --marker pack --store "$work/seeds/stored.bin" "$work/text.txt" 2>/dev/null
# 3 MiB from a repeated 2 KiB block: a few KiB packed, and enough output to wrap the decoder's
# 2 MiB ring. Beside another member, so the threaded path of independent members runs too; its
# packed stream alone seeds the raw decoder half (three bytes of size first).
python3 -c "
import random
random.seed(7)
block = bytes(random.randrange(256) for _ in range(2048))
open('$work/ring.bin', 'wb').write(block * 1536)
"
"$packtool" create --marker rar "$work/seeds/ring.rar" "$work/ring.bin" "$work/text.txt" 2>/dev/null
python3 -c "
import struct
image = open('$work/seeds/ring.rar', 'rb').read()
start = 7 + 13
size, packed, unpacked = struct.unpack_from('<HII', image, start + 5)
data = image[start + size:start + size + packed]
open('$work/seeds/ring.raw', 'wb').write(struct.pack('<I', unpacked)[:3] + data)
"

echo "run-fuzz: decoding truncated members"
"$work/truncated_members" "${real[@]}" "$work/seeds/solid.rar" "$work/seeds/pack.bin"

source "$src/tests/fuzz/fuzz-or-cover.sh"
fuzz_or_cover run-fuzz "$work/fuzz_archive" "$work" "$work/seeds" 16384 "$runs" "${sources[@]}"
