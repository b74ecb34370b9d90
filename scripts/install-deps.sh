#!/usr/bin/env bash
# Installs the Debian packages that building and testing Tarkon needs, when any is missing.
set -euo pipefail

# xboard, the virtual display and fairymax serve the end-to-end tests in a real GUI, and
# polyglot carries xboard's side of the conversation over to UCI; Stockfish is the
# Chess960 opponent there (it offers UCI_Chess960); clang and its runtime
# libraries (libFuzzer, the sanitizers) build the fuzzers; clang-format checks the layout;
# dpkg-dev and file let cpack work out the package's dependencies, lintian checks the
# package and groff renders the manual page; python3 scores matches (scripts/match_stats.py).
packages=(cmake g++ make googletest libgtest-dev libgmock-dev libbenchmark-dev clang-format
          xboard xvfb xauth fairymax polyglot stockfish clang libclang-rt-14-dev
          dpkg-dev file lintian groff-base python3)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if ((${#missing[@]} == 0)); then
    exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
