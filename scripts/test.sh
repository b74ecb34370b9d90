#!/usr/bin/env bash
# Builds Tarkon and runs every test twice: in the Release build, then in a Debug build
# with AddressSanitizer and UndefinedBehaviorSanitizer; then a short run of every fuzzer
# with fixed seeds.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/install-deps.sh

# The code is formatted with the repository's .clang-format; a change that is not fails here.
find src tools tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run --Werror

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTARKON_WERROR=ON -DTARKON_TESTS=ON
cmake --build build -j2
ctest --test-dir build --output-on-failure

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTARKON_SANITIZE=ON -DTARKON_WERROR=ON -DTARKON_TESTS=ON
cmake --build build-asan -j2 --target tarkon tarkon-perft tarkon_tests tarkon-protocol-fuzz
ctest --test-dir build-asan --output-on-failure

FUZZ_FRESH=1 FUZZ_SEED=1 bash scripts/fuzz.sh 8 20
