// The automation console reading arbitrary lines: every line is either run or refused with one
// error; none may crash the game, hang it or throw.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/ScriptConsole.h"

using namespace ww;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine* engine = [] {
        SetLogToStderr(false);
        return new Engine(EngineConfig{.fixedFrameTime = 0.1f});
    }();
    std::ostringstream out;
    ScriptConsole console(out);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    console.LoadLines(in);
    // A few frames run the commands; waits longer than that are simply not waited out.
    for (int frame = 0; frame < 8 && !console.Finished(); ++frame) {
        console.BeforeFrame(*engine);
        engine->Tick(0.0f);
    }
    return 0;
}
