#!/usr/bin/env bash
# Builds and runs every test twice over:
#   build/test   the normal build: unit, app, fuzz-corpus replay, reliability (kill test, hostile
#                files) and GPU tests (each under its own Xvfb);
#   build/asan   AddressSanitizer + UndefinedBehaviorSanitizer at -O1: the same tests except the
#                GPU ones and the reliability runs (those start hundreds of game processes).
# Benchmarks are left out of both (see the README for building them). Arguments go to both
# ctest runs, e.g. ./run-tests.sh -R Store. WW_TEST_SKIP_ASAN=1 runs the normal build only.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
jobs=$(nproc)
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWW_BUILD_TESTS=ON -DWW_BUILD_BENCHMARKS=OFF \
  "${launcher[@]}" >/dev/null
cmake --build build/test -j"$jobs"
(cd build/test && ctest --output-on-failure -j"$jobs" "$@")

if [ "${WW_TEST_SKIP_ASAN:-0}" != 1 ]; then
  cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g1" -DCMAKE_C_FLAGS="-O1 -g1" \
    -DWW_SANITIZE=ON -DWW_BUILD_TESTS=ON -DWW_BUILD_BENCHMARKS=OFF -DWW_BUILD_GPU_TESTS=OFF "${launcher[@]}" >/dev/null
  cmake --build build/asan -j"$jobs"
  # A report fails the test that made it; leaks are findings too.
  (cd build/asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j"$jobs" -LE "gpu|reliability" "$@")
fi
