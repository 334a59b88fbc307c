#!/usr/bin/env bash
# Builds and runs every test, each in the one build it needs:
#   build/asan   AddressSanitizer + UndefinedBehaviorSanitizer at -O1: the unit tests, the app
#                tests, the fuzz-corpus replays and the disk-fault tests (everything headless);
#   build/test   a normal -O2 build of what does not run under the sanitizers: the GPU tests (each
#                under its own Xvfb) and the reliability runs (hundreds of game processes: the
#                kill test and the hostile files).
#   build/web    the browser build, played in headless chromium (label web; WW_TEST_SKIP_WEB=1
#                leaves it out).
# Benchmarks are built by neither (see the README). Arguments go to both ctest runs, e.g.
# ./run-tests.sh -R Store. WW_TEST_SKIP_ASAN=1 builds and runs everything in build/test instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
jobs=$(nproc)
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
common=(-DWW_BUILD_TESTS=ON -DWW_BUILD_BENCHMARKS=OFF -DWW_CHECK_FORMAT=ON "${launcher[@]}")

if [ "${WW_TEST_SKIP_ASAN:-0}" = 1 ]; then
  cmake -S . -B build/test -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O2 -DCMAKE_C_FLAGS=-O2 "${common[@]}" >/dev/null
  cmake --build build/test -j"$jobs"
  if [ "${WW_TEST_SKIP_WEB:-0}" = 1 ]; then
    (cd build/test && ctest --output-on-failure -j"$jobs" -LE web "$@")
  else
    WW_HOST_BUILD=build/test scripts/web-build.sh
    (cd build/test && ctest --output-on-failure -j"$jobs" "$@")
  fi
  exit
fi

cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g1" -DCMAKE_C_FLAGS="-O1 -g1" \
  -DWW_SANITIZE=ON -DWW_BUILD_GPU_TESTS=OFF "${common[@]}" >/dev/null
cmake --build build/asan -j"$jobs"
# A report fails the test that made it; leaks are findings too.
(cd build/asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j"$jobs" -LE "gpu|reliability|web" "$@")

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O2 -DCMAKE_C_FLAGS=-O2 "${common[@]}" >/dev/null
mapfile -t targets < <(cmake --build build/test --target help | sed -n 's/^\.\.\. \(test_[A-Za-z0-9_]*_gpu\)$/\1/p')
cmake --build build/test -j"$jobs" --target woodwright test_reliability "${targets[@]}"
(cd build/test && ctest --output-on-failure -j"$jobs" -L "gpu|reliability" "$@")

# The browser build (its libraries built once per machine, outside the clone), served on
# 127.0.0.1 and played by touch in headless chromium.
if [ "${WW_TEST_SKIP_WEB:-0}" != 1 ]; then
  WW_HOST_BUILD=build/test scripts/web-build.sh
  (cd build/test && ctest --output-on-failure -L web "$@")
fi
