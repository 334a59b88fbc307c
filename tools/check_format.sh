#!/usr/bin/env bash
# Fails when a tracked C++ file of src/, tests/, bench/ or fuzz/ differs from what .clang-format
# makes of it, naming each file and the command that mends it. Run by the test "format" (label
# lint); one clang-format per core, as a file at a time takes long on two cores.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
format=$(command -v clang-format || command -v clang-format-14 || true)
if [ -z "$format" ]; then
  echo "clang-format is not installed (Debian: apt-get install clang-format)" >&2
  exit 1
fi
mapfile -t files < <(git ls-files -- 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp' \
  'fuzz/*.h' 'fuzz/*.cpp')
# Each file on its own line of output when it differs; a file that passes prints nothing.
mapfile -t bad < <(printf '%s\0' "${files[@]}" | xargs -0 -r -n 8 -P "$(nproc)" sh -c '
  for f; do "$0" --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' "$format" | sort)
if [ ${#bad[@]} -gt 0 ]; then
  for f in "${bad[@]}"; do echo "$f: differs from .clang-format; clang-format -i $f"; done
  echo "${#bad[@]} of ${#files[@]} files differ from .clang-format" >&2
  exit 1
fi
echo "format: all ${#files[@]} files follow .clang-format"
