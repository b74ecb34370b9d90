#!/usr/bin/env bash
# Builds the Release build and makes the Debian package from it: build/tarkon_<version>_<arch>.deb.
# Needs only the compiler, cmake and make; with dpkg-dev and file installed the package's
# dependencies come from dpkg-shlibdeps.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
cd build
cpack -G DEB
ls -1 "$PWD"/tarkon_*.deb
