#!/usr/bin/env bash
# Fuzzes one target for a while: fuzz/run.sh <target> <seconds> [extra libFuzzer flags...]
#   targets: save_store preference_store console_line player_data. Builds build/fuzz with clang (libFuzzer + ASan + UBSan), then fuzzes
#   on a working copy of the seed corpus in build/fuzz/corpus-<target>, so the seeds in
#   fuzz/corpus/ change only when you copy a finding there yourself. Findings (crash-*, leak-*,
#   timeout-*) land in build/fuzz/findings-<target>/; copy one into fuzz/corpus/<target>/ and
#   the test suite replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: fuzz/run.sh <target> <seconds> [libFuzzer flags...]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
CLANG=${CLANG:-clang++-14}
CLANG_C=${CLANG_C:-clang-14}
if ! command -v "$CLANG" >/dev/null 2>&1; then
  echo "error: $CLANG is missing (libFuzzer comes with clang): apt-get install clang-14" >&2
  exit 1
fi
build=build/fuzz
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWW_FUZZ=ON -DWW_BUILD_TESTS=OFF \
  -DCMAKE_CXX_COMPILER="$CLANG" -DCMAKE_C_COMPILER="$CLANG_C" "${launcher[@]}" >/dev/null
cmake --build "$build" -j"${JOBS:-4}" --target "fuzz_$target"
mkdir -p "$build/corpus-$target" "$build/findings-$target"
exec "$build/fuzz/fuzz_$target" "$build/corpus-$target" "fuzz/corpus/$target" \
  -dict="fuzz/$target.dict" -max_total_time="$seconds" -max_len=131072 -timeout=10 -rss_limit_mb=4096 \
  -artifact_prefix="$build/findings-$target/" -print_final_stats=1 "$@"
