// What the page may ask the program about itself at any moment, outside the console (whose lines
// are answered over frames).
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>

#include "engine/core/Compat.h"
#include "engine/store/StoreWriter.h"

// Whether this program starts threads (the build a cross-origin-isolated page loads) and how many
// store writes its writer's thread has done: the page's proof that saving runs beside the frames.
extern "C" EMSCRIPTEN_KEEPALIVE const char* woodwright_threads() {
    static std::string answer;
    answer = std::string("{\"threads\":") + (ww::kThreadsAvailable ? "true" : "false") +
             ",\"storeWritesOnThread\":" + std::to_string(ww::StoreWriter::WrittenOnItsThread()) + "}";
    return answer.c_str();
}
#endif
