#!/usr/bin/env bash
# Builds everything (tests and benchmarks included) and runs every test; GPU tests start their own Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWW_BUILD_TESTS=ON >/dev/null
cmake --build build/test -j"$(nproc)"
cd build/test
ctest --output-on-failure -j"$(nproc)" "$@"
