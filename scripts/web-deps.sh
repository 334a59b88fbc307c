#!/usr/bin/env bash
# Makes the libraries the browser build links, built for WebAssembly, and prints the folder that
# holds them (a prefix with include/ and lib/) on its last line.
#   scripts/web-deps.sh            the single-threaded variant (any page)
#   scripts/web-deps.sh --threads  built with -pthread, for the threaded program that a
#                                  cross-origin-isolated page loads (wasm threads need every
#                                  object built with atomics and shared memory)
#
# Emscripten's own SDL2 port downloads its source at build time, which a machine without that
# network cannot do; so the sources come from Debian's source packages of the very versions the
# desktop build uses, fetched with apt through a private configuration (the system's sources
# stay as they are) and built with emcmake. The result is cached outside the clone, keyed by
# the versions, the compiler and this script, so that a fresh clone on the same machine finds it:
#   ${WW_WEB_CACHE:-${XDG_CACHE_HOME:-~/.cache}/woodwright-web}/<key>/
# (the key takes the variant in too: the two live side by side).
# The header-only libraries (GLM, nlohmann-json, stb, CLI11) are copied from Debian's -dev
# packages. Also made there: a writable copy of emscripten's prebuilt system libraries
# (Debian ships them frozen) and the emscripten configuration that points at it (em-config).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
variant=single
case "${1:-}" in
  "") ;;
  --threads) variant=threads ;;
  *) echo "usage: $0 [--threads]" >&2; exit 2 ;;
esac

# Debian's source packages of the libraries.
SOURCES=(libsdl2 libsdl2-mixer bullet libpolyclipping)
export NODE_PATH=/usr/share/nodejs  # emscripten's JavaScript tools need Debian's acorn

need=()
for p in emscripten chromium dpkg-dev libglm-dev nlohmann-json3-dev libstb-dev libcli11-dev fonts-dejavu-core; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing missing packages: ${need[*]}" >&2
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then SUDO=(sudo -n); else
      echo "error: these Debian packages are missing: ${need[*]} (sudo apt-get install ${need[*]})" >&2
      exit 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -q >&2
  "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${need[@]}" >&2
fi

# The source versions are those of the installed -dev packages: the web build plays with the
# same libraries as the desktop.
version_of() { dpkg-query -W -f='${source:Version}' "$1"; }
declare -A DEV=([libsdl2]=libsdl2-dev [libsdl2-mixer]=libsdl2-mixer-dev [bullet]=libbullet-dev [libpolyclipping]=libpolyclipping-dev)
for p in "${!DEV[@]}"; do
  dpkg-query -W -f='${Status}' "${DEV[$p]}" 2>/dev/null | grep -q "install ok installed" || scripts/deps.sh >&2
done
versions=""
for p in "${SOURCES[@]}"; do versions+="$p=$(version_of "${DEV[$p]}") "; done
emver=$(dpkg-query -W -f='${Version}' emscripten)
key=$( { echo "$versions emscripten=$emver variant=$variant"; cat "$0"; } | sha256sum | cut -c1-16)
cache_root=${WW_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/woodwright-web}
prefix=$cache_root/$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

echo "Building the web libraries ($variant) once into $prefix ($versions, emscripten $emver)" >&2
started=$(date +%s)
work=$cache_root/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/include" "$prefix/lib"

# Emscripten's configuration with a cache of its own that it may add to.
cp -r /usr/share/emscripten/cache "$prefix/em-cache"
sed -e "s|^FROZEN_CACHE = .*|FROZEN_CACHE = False|" /usr/share/emscripten/.emscripten > "$prefix/em-config"
printf "\nCACHE = '%s'\n" "$prefix/em-cache" >> "$prefix/em-config"
export EM_CONFIG=$prefix/em-config EM_CACHE=$prefix/em-cache

# The private apt: deb-src lines for the mirrors the system already uses.
apt_dir=$work/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d"
: > "$apt_dir/sources.list"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed -e 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list > "$apt_dir/sources.list"
fi
cat > "$apt_dir/apt.conf" <<EOF
Dir::State "$apt_dir";
Dir::State::Lists "$apt_dir/lists";
Dir::State::status "/var/lib/dpkg/status";
Dir::Cache "$apt_dir";
Dir::Cache::Archives "$apt_dir/archives";
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
APT::Sandbox::User "root";
EOF
export APT_CONFIG=$apt_dir/apt.conf
apt-get update -q >&2
src=$work/src
mkdir -p "$src"
for p in "${SOURCES[@]}"; do
  (cd "$src" && apt-get source -q "$p=$(version_of "${DEV[$p]}")" >&2)
done
unset APT_CONFIG
dir_of() { find "$src" -maxdepth 1 -mindepth 1 -type d \( -name "$1-[0-9]*" -o -name "${1#lib}-[0-9]*" \) | head -1; }

jobs=$(nproc)
flags="-O2"
sdl_threads=OFF
if [ "$variant" = threads ]; then
  flags="-O2 -pthread"
  sdl_threads=ON
fi
build() {  # build <source dir> <build name> <cmake args...>
  local s=$1 b=$work/build-$2
  shift 2
  emcmake cmake -S "$s" -B "$b" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" "$@" >&2
  cmake --build "$b" -j"$jobs" >&2
  cmake --install "$b" >&2
}

build "$(dir_of libsdl2)" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=$sdl_threads
# SDL2_mixer: the game synthesises its clips as PCM, so no decoder is needed.
build "$(dir_of libsdl2-mixer)" mixer -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DCMAKE_FIND_ROOT_PATH="$prefix"
build "$(dir_of bullet)" bullet -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
  -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
# polyclipping: one source file; its CMake project is older than this CMake likes.
pc=$(dir_of libpolyclipping)
mkdir -p "$prefix/include/polyclipping"
cp "$pc"/cpp/clipper.hpp "$prefix/include/polyclipping/"
em++ $flags -c "$pc"/cpp/clipper.cpp -o "$work/clipper.o" >&2
emar rcs "$prefix/lib/libpolyclipping.a" "$work/clipper.o"

# Header-only libraries, from the desktop's -dev packages.
cp -r /usr/include/glm /usr/include/nlohmann /usr/include/CLI "$prefix/include/"
cp -r /usr/include/stb "$prefix/include/"

echo "$versions emscripten=$emver variant=$variant" > "$prefix/.complete"
rm -rf "$work"
echo "Web libraries ($variant) built in $(($(date +%s) - started)) s" >&2
echo "$prefix"
