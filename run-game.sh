#!/usr/bin/env bash
# Builds the game (Release) and starts it; extra arguments go to the game, e.g. --scene lathe.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DWW_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target woodwright -j"$(nproc)"
exec build/release/woodwright "$@"
