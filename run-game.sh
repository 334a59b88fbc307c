#!/usr/bin/env bash
# Builds the game (Release) and starts it; extra arguments go to the game, e.g. --scene lathe.
# --web [--port N] [--no-isolation] builds the browser version instead and serves it (see the
# README); --no-isolation leaves out the headers that let the page use threads.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
if [ "${1:-}" = "--web" ]; then
  # ./run-game.sh --web [--port N] [--no-isolation]: the browser build in build/web/, served on
  # 127.0.0.1 with COOP/COEP (the threaded program) unless told otherwise (the single-threaded).
  shift
  port=8080
  serve=()
  while [ $# -gt 0 ]; do
    case "$1" in
      --port) port=${2:?--port needs a number}; shift 2 ;;
      --port=*) port=${1#--port=}; shift ;;
      --no-isolation) serve+=(--no-isolation); shift ;;
      *) echo "error: --web takes only --port N and --no-isolation (the game's options go in the page's URL)" >&2; exit 2 ;;
    esac
  done
  scripts/web-build.sh
  exec python3 scripts/web-serve.py --port "$port" --dir build/web "${serve[@]}"
fi
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DWW_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target woodwright -j"$(nproc)"
exec build/release/woodwright "$@"
