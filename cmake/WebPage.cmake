# The page's program, woodwright.js and woodwright.wasm. The page, its script, the manifest and
# the service worker around them are put beside it by scripts/web-build.sh.
set(WW_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf CACHE FILEPATH "The face every text is drawn in")
target_link_options(woodwright PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sENVIRONMENT=web,worker -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  # SDL's sound asks the page to resume its audio context on the first touch (autoplay rule).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/library-funcs.json"
  "-sEXPORTED_FUNCTIONS=['_main','_woodwright_command']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','ccall','addRunDependency','removeRunDependency']"
  # In the program itself: one download less, and compressed along with it.
  --embed-file "${WW_WEB_FONT}@/fonts/DejaVuSans-Bold.ttf"
  $<$<BOOL:${WW_WEB_NAMES}>:--profiling-funcs>)
option(WW_WEB_NAMES "Keep function names in the wasm (readable stack traces)" OFF)
