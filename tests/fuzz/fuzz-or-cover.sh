# Sourced by the fuzz scripts once their fuzzer is built and its seeds are laid out: what every
# run does from there.
#   fuzz_or_cover NAME FUZZER WORK_DIR SEEDS MAX_LEN RUNS SOURCE...
# With VORNA_FUZZ_COVERAGE set it reports the line coverage of SOURCE... by the corpus and the
# seeds; with VORNA_FUZZ_SECONDS=N it fuzzes for N seconds from a fresh seed (hunting); otherwise
# it tries RUNS inputs from seed 1 and the seeds alone, so a run is the same on every machine and
# a failure replays. Findings are left in WORK_DIR.
fuzz_or_cover() {
    local name="$1" fuzzer="$2" work="$3" seeds="$4" max_len="$5" runs="$6"
    shift 6
    cd "$work"
    if [[ -n "${VORNA_FUZZ_COVERAGE:-}" ]]; then
        LLVM_PROFILE_FILE="$work/coverage.profraw" "$fuzzer" -runs=0 "$work/corpus" "$seeds" >/dev/null 2>&1
        llvm-profdata merge -sparse "$work/coverage.profraw" -o "$work/coverage.profdata"
        llvm-cov report "$fuzzer" -instr-profile="$work/coverage.profdata" "$@"
        return 0
    fi
    local budget
    if [[ -n "${VORNA_FUZZ_SECONDS:-}" ]]; then
        budget=(-max_total_time="$VORNA_FUZZ_SECONDS")
        echo "$name: fuzzing for $VORNA_FUZZ_SECONDS s"
    else
        # Inputs found by earlier runs would change the sequence: start from the seeds alone.
        rm -rf "${work:?}/corpus" && mkdir -p "$work/corpus"
        budget=(-runs="$runs" -seed=1)
        echo "$name: fuzzing $runs inputs from seed 1"
    fi
    "$fuzzer" "${budget[@]}" -max_len="$max_len" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
        "$work/corpus" "$seeds"
}
