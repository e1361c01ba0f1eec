#!/usr/bin/env bash
# Builds one libFuzzer target with clang, AddressSanitizer and UndefinedBehaviorSanitizer and
# fuzzes it from its seeds. Any finding fails the run and leaves the input in WORK_DIR.
# usage: run-target.sh SOURCE_DIR WORK_DIR TARGET [RUNS] [ASSET_DIR]
#   TARGET     settings | dds | xfile | effect
#   RUNS       inputs to try from seed 1 (the suite: a run is the same on every machine and a
#              failure replays); VORNA_FUZZ_SECONDS=N fuzzes for N seconds from a fresh seed.
#   ASSET_DIR  the build's generated art (content/assets), for real .X and DDS seeds
set -euo pipefail

src="$1"
work="$2"
target="$3"
runs="${4:-4000}"
assets="${5:-}"

flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all
       -I"$src/src" -ffunction-sections -fdata-sections -Wl,--gc-sections)
if [[ -n "${VORNA_FUZZ_COVERAGE:-}" ]]; then
    # Coverage of what the corpus reaches, instead of fuzzing (scripts/fuzz.sh TARGET --coverage).
    flags=(-std=c++20 -O1 -g -fprofile-instr-generate -fcoverage-mapping -I"$src/src")
fi
seeds="$work/seeds"
rm -rf "$seeds" && mkdir -p "$seeds" "$work/corpus"
max_len=16384
case "$target" in
settings)
    harness=FuzzSettings.cpp
    sources=("$src/src/app/SavedSettings.cpp" "$src/src/platform/os/PrintableText.cpp")
    printf '[setup]\nversion=1\nfullscreen=false\nsize=1280x720\nrefresh=60\naspect=2\nmsaa=4\nmusic=true\nfloat=false\n' >"$seeds/plain.ini"
    printf '\xef\xbb\xbf[setup]\r\nversion=1\r\nsize=800x600\r\n[later]\r\nkey=value\r\n' >"$seeds/bom-crlf.ini"
    printf '[setup]\nversion=2\nsize=12\n\x1b]0;title\x07=\n' >"$seeds/odd.ini"
    ;;
dds)
    harness=FuzzDds.cpp
    sources=("$src/src/platform/image/DdsReader.cpp" "$src/src/platform/image/MipChain.cpp")
    python3 "$src/tests/fuzz/dds-seeds.py" "$seeds"
    ;;
xfile)
    harness=FuzzXFile.cpp
    sources=("$src"/src/platform/mesh/{XFileLoader,XFileTokenizer,XMeshData,DecimalFloat,VertexAccess,Mesh,MeshHierarchy,TangentSpace}.cpp
             "$src"/src/platform/math/{Matrix,Vector}.cpp)
    cp "$src/tests/fuzz/seeds/"*.x "$seeds/"
    max_len=65536
    # The build's smallest meshes, when there is a build.
    if [[ -n "$assets" && -d "$assets" ]]; then
        find "$assets" -name '*.x' -size -64k -exec cp {} "$seeds/" \;
    fi
    ;;
effect)
    harness=FuzzEffect.cpp
    sources=("$src/src/platform/fx/EffectParser.cpp" "$src/src/platform/fx/StateNames.cpp")
    cp "$src"/content/effects/*_fx.cpp "$seeds/"
    max_len=32768
    ;;
*)
    echo "run-target: unknown target '$target' (settings, dds, xfile, effect)" >&2
    exit 2
    ;;
esac

# Inputs that once found a fault are replayed first, every run.
shopt -s nullglob
for found in "$src/tests/fuzz/found/$target"-*; do
    cp "$found" "$seeds/"
done
shopt -u nullglob

fuzzer="$work/fuzz_$target"
echo "run-target: building $target with $(command -v clang++)"
clang++ "${flags[@]}" -fsanitize=fuzzer "$src/tests/fuzz/$harness" \
    "${sources[@]}" -o "$fuzzer"

source "$src/tests/fuzz/fuzz-or-cover.sh"
fuzz_or_cover "run-target: $target" "$fuzzer" "$work" "$seeds" "$max_len" "$runs" "${sources[@]}"
