#!/usr/bin/env bash
# Runs the fuzzers: each libFuzzer target (a clang build in build-fuzz) for SECONDS, then
# the protocol fuzzer against the sanitizer build of the engine (build-asan) for
# PROTOCOL_SECONDS. Any finding fails the run; libFuzzer's reproducers are kept in
# build-fuzz/findings.
#   scripts/fuzz.sh [SECONDS [PROTOCOL_SECONDS]]     (defaults: 8 and 20, as the test run)
# FUZZ_SEED (default 1) seeds both, so a run can be repeated. Before a release:
#   FUZZ_SEED=$RANDOM scripts/fuzz.sh 600 1800
# The corpus each target grows is kept in build-fuzz/corpus and reused by later runs; with
# FUZZ_FRESH=1 (the test run) a target starts from the seeds in tests/fuzz/corpus alone, so
# that the run depends on the seed only, and the kept corpus is left alone.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${1:-8}
protocol_seconds=${2:-20}
seed=${FUZZ_SEED:-1}

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DTARKON_FUZZ=ON >/dev/null
cmake --build build-fuzz -j2 --target fen_fuzz moves_fuzz san_fuzz config_fuzz book_fuzz

mkdir -p build-fuzz/findings
failed=()
for target in fen moves san config book; do
    corpus=build-fuzz/corpus/$target
    [[ "${FUZZ_FRESH:-0}" == 1 ]] && corpus=build-fuzz/fresh-corpus/$target && rm -rf "$corpus"
    mkdir -p "$corpus"
    echo "== ${target}_fuzz: $seconds s, seed $seed"
    # The engine's own output (book listings, damaged-book notes) is closed off; libFuzzer
    # and the sanitizers keep reporting.
    if ! build-fuzz/${target}_fuzz -seed="$seed" -max_total_time="$seconds" -timeout=20 \
        -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target-" \
        "$corpus" "tests/fuzz/corpus/$target" >"build-fuzz/$target.log" 2>&1; then
        tail -n 60 "build-fuzz/$target.log"
        echo "${target}_fuzz found a fault; reproduce with build-fuzz/${target}_fuzz <file>:"
        ls -t build-fuzz/findings/"$target"-* 2>/dev/null | head -n 1
        failed+=("$target")
        continue
    fi
    grep -E '^(Done|stat::number_of_executed_units)' "build-fuzz/$target.log" || true
    grep -E '^#[0-9]+\s+DONE' "build-fuzz/$target.log" | tail -n 1 || true
done

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTARKON_SANITIZE=ON >/dev/null
cmake --build build-asan -j2 --target tarkon tarkon-protocol-fuzz
echo "== protocol fuzzer: $protocol_seconds s, seed $seed"
rm -rf build-asan/protocol-findings
if ! build-asan/tarkon-protocol-fuzz --seed "$seed" --seconds "$protocol_seconds" \
    --out build-asan/protocol-findings; then
    failed+=(protocol)
fi

if ((${#failed[@]} > 0)); then
    echo "fuzzing found faults in: ${failed[*]}"
    exit 1
fi
