# The page's program, woodwright.js and woodwright.wasm. The page, its script, the manifest and
# the service worker around them are put beside it by scripts/web-build.sh.
set(WW_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf CACHE FILEPATH "The face every text is drawn in")
target_link_options(woodwright PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sENVIRONMENT=web,worker -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  # SDL's sound asks the page to resume its audio context on the first touch (autoplay rule).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/library-funcs.json"
  "-sEXPORTED_FUNCTIONS=['_main','_woodwright_command','_woodwright_threads']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','ccall','addRunDependency','removeRunDependency']"
  # In the program itself: one download less, and compressed along with it.
  --embed-file "${WW_WEB_FONT}@/fonts/DejaVuSans-Bold.ttf"
  $<$<BOOL:${WW_WEB_NAMES}>:--profiling-funcs>)
option(WW_WEB_NAMES "Keep function names in the wasm (readable stack traces)" OFF)

if(WW_WEB_THREADS)
  # Threads in the browser are workers made ahead: one started later is only ready once the page
  # has had its turn, and the main thread sometimes waits for what a thread makes (a picture or a
  # sound it asks for before it is done), so the pool holds every thread the game can have at
  # once: the store's writer, the art workers (one fewer than the cores, 1 to 6) and the four that
  # make the music's notes. The main loop stays on the page's own thread (no proxying of main):
  # the canvas, the sound device, IndexedDB, the Web Locks and vibrate all live there.
  # Memory growth with shared memory is slower for JavaScript's views of the heap only; the
  # game's own code does not notice it.
  set_target_properties(woodwright PROPERTIES OUTPUT_NAME woodwright-threads)
  target_link_options(woodwright PRIVATE
    "-sPTHREAD_POOL_SIZE=Math.min(6,Math.max(1,Math.max(2,navigator.hardwareConcurrency||2)-1))+5"
    -Wno-pthreads-mem-growth)
endif()
