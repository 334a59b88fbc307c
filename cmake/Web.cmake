# The browser build (WebAssembly + WebGL 2), configured with emcmake: the libraries come from the
# prefix that scripts/web-deps.sh made (WW_WEB_PREFIX) under the same target names as the
# desktop's pkg-config and CMake packages, so the modules link alike on both.
if(NOT WW_WEB_PREFIX OR NOT EXISTS "${WW_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "WW_WEB_PREFIX must name the folder scripts/web-deps.sh printed (see scripts/web-build.sh)")
endif()

function(ww_web_library NAME)
  cmake_parse_arguments(L "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${NAME} INTERFACE IMPORTED GLOBAL)
  foreach(dir IN LISTS L_INCLUDES)
    target_include_directories(${NAME} SYSTEM INTERFACE "${WW_WEB_PREFIX}/include/${dir}")
  endforeach()
  foreach(lib IN LISTS L_LIBS)
    target_link_libraries(${NAME} INTERFACE "${WW_WEB_PREFIX}/lib/lib${lib}.a")
  endforeach()
  if(L_OPTIONS)
    target_link_options(${NAME} INTERFACE ${L_OPTIONS})
  endif()
endfunction()

ww_web_library(PkgConfig::SDL2 INCLUDES SDL2 LIBS SDL2
  OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
ww_web_library(PkgConfig::SDL2_MIXER INCLUDES SDL2 LIBS SDL2_mixer)
ww_web_library(PkgConfig::EPOXY)  # WebGL 2 is linked by emscripten itself
ww_web_library(PkgConfig::BULLET INCLUDES bullet LIBS BulletDynamics BulletCollision LinearMath)
ww_web_library(PkgConfig::POLYCLIPPING INCLUDES . LIBS polyclipping)
ww_web_library(PkgConfig::FONTCONFIG)  # no fontconfig in a browser: the fonts are packed in
ww_web_library(PkgConfig::STB INCLUDES stb)
ww_web_library(glm::glm INCLUDES .)
ww_web_library(nlohmann_json::nlohmann_json INCLUDES .)
ww_web_library(CLI11::CLI11 INCLUDES .)

# The threaded variant, for pages that are cross-origin isolated: every object of the program and
# of its libraries (scripts/web-deps.sh --threads) is built with atomics and shared memory.
option(WW_WEB_THREADS "Build the threaded browser program (woodwright-threads.*)" OFF)
if(WW_WEB_THREADS)
  add_compile_options(-pthread)
  add_link_options(-pthread)
endif()

# libc++ 13 lacks std::bit_cast and names the coroutine types std::experimental: the compat
# header fills both in, in every file.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/src/engine/core/Compat.h>"
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)

# Debian's libstb is one shared library of every stb implementation; the page's copy is built
# here from the same headers, with the parts the game uses.
file(WRITE "${CMAKE_BINARY_DIR}/stb_implementation.c"
  "#define STB_TRUETYPE_IMPLEMENTATION\n#define STB_IMAGE_IMPLEMENTATION\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n"
  "#include <stb_truetype.h>\n#include <stb_image.h>\n#include <stb_image_write.h>\n")
add_library(ww_web_stb STATIC "${CMAKE_BINARY_DIR}/stb_implementation.c")
target_include_directories(ww_web_stb SYSTEM PRIVATE "${WW_WEB_PREFIX}/include/stb")
target_link_libraries(PkgConfig::STB INTERFACE ww_web_stb)
