#!/usr/bin/env bash
# Fails when a tracked C++ file of src/, tests/, bench/ or fuzz/ differs from what .clang-format
# makes of it, naming each file (clang-format --dry-run prints where). Run by the test "format"
# when the build is configured with -DWW_CHECK_FORMAT=ON.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
format=$(command -v clang-format || command -v clang-format-14 || true)
if [ -z "$format" ]; then
  echo "clang-format is not installed (Debian: apt-get install clang-format)" >&2
  exit 1
fi
mapfile -t files < <(git ls-files -- 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp' \
  'fuzz/*.h' 'fuzz/*.cpp')
bad=()
for f in "${files[@]}"; do
  if ! "$format" --dry-run --Werror "$f" >/dev/null 2>&1; then bad+=("$f"); fi
done
if [ ${#bad[@]} -gt 0 ]; then
  for f in "${bad[@]}"; do echo "$f: differs from .clang-format; clang-format -i $f"; done
  echo "${#bad[@]} of ${#files[@]} files differ from .clang-format" >&2
  exit 1
fi
echo "format: all ${#files[@]} files follow .clang-format"
