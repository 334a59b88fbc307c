#!/usr/bin/env bash
# Builds the browser version (WebAssembly + WebGL 2) into build/web/, ready for any static server:
#   index.html, woodwright-page.js   the page and its glue
#   woodwright.js, woodwright.wasm   the game (its font packed in), single-threaded: any page
#   woodwright-threads.{js,wasm,worker.js}  the same game with threads (the store's writer and
#                                    the art workers), loaded by a cross-origin-isolated page
#   manifest.webmanifest, icon-*.png the installable app (icons drawn by the game's icon code)
#   sw.js                            the service worker that caches this build (offline start)
# The web libraries come from scripts/web-deps.sh (built once per machine and variant, cached
# outside the clone). The icons are drawn by a native helper built in WW_HOST_BUILD (build/release unless
# set; an already configured build folder is used as it is).
set -euo pipefail
cd "$(dirname "$0")/.."
single=$(scripts/web-deps.sh | tail -1)
threads=$(scripts/web-deps.sh --threads | tail -1)
export NODE_PATH=/usr/share/nodejs
jobs=${WW_JOBS:-$(nproc)}
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

host=${WW_HOST_BUILD:-build/release}
if [ -f "$host/CMakeCache.txt" ]; then
  cmake -S . -B "$host" >/dev/null
else
  cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=Release -DWW_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$host" --target woodwright_icon -j"$jobs"

# program <build folder> <libraries' prefix> <threads ON/OFF>: one variant of the game.
program() {
  EM_CONFIG=$2/em-config EM_CACHE=$2/em-cache emcmake cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Release \
    -DWW_BUILD_TESTS=OFF -DWW_BUILD_BENCHMARKS=OFF -DWW_WEB_PREFIX="$2" -DWW_WEB_THREADS="$3" \
    -DWW_WEB_NAMES=OFF -DCMAKE_EXE_LINKER_FLAGS= "${launcher[@]}" >/dev/null
  local started=$SECONDS
  EM_CONFIG=$2/em-config EM_CACHE=$2/em-cache cmake --build "$1" --target woodwright -j"$jobs"
  echo "Web program (threads $3) built in $((SECONDS - started)) s" >&2
}
program build/web-obj "$single" OFF
program build/web-obj-threads "$threads" ON

out=build/web
rm -rf "$out.new"
mkdir -p "$out.new"
cp build/web-obj/woodwright.js build/web-obj/woodwright.wasm "$out.new/"
cp build/web-obj-threads/woodwright-threads.js build/web-obj-threads/woodwright-threads.wasm \
  build/web-obj-threads/woodwright-threads.worker.js "$out.new/"
cp web/index.html web/woodwright-page.js web/manifest.webmanifest "$out.new/"
"$host/woodwright_icon" "$out.new" 192 512
files=(index.html woodwright-page.js woodwright.js woodwright.wasm woodwright-threads.js woodwright-threads.wasm
  woodwright-threads.worker.js manifest.webmanifest icon-192.png icon-512.png)
version=$(cd "$out.new" && cat "${files[@]}" | sha256sum | cut -c1-16)
list="['./'"
for f in "${files[@]}"; do list+=", '$f'"; done
list+="]"
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|$list|" web/sw.js > "$out.new/sw.js"
rm -rf "$out"
mv "$out.new" "$out"
echo "Web build $version in $out/ ($(du -sk "$out" | cut -f1) KiB)" >&2
