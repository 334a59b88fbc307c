#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace ww {

struct AppOptions {
    bool headless = false;
    int frames = -1;       // stop after this many frames; -1: run until closed (or the script ends, headless)
    float fixedDt = 0.0f;  // > 0: deterministic frame time in seconds
    std::uint32_t seed = 12345u;
    std::optional<std::string> dataDir;
    std::optional<std::string> script;      // a file, or "-" for standard input
    std::optional<std::string> scene;       // merge, lathe or demo; none: the mode played last (merge at first)
    std::optional<std::string> screenshot;  // PNG of the last frame (or of frame screenshotFrame)
    int screenshotFrame = -1;
    bool bot = false;                      // a headless player drives the scene (see content/Bot.h)
    int levels = 1;                        // levels the bot plays
    bool verbose = false;                  // debug lines of the log on stderr too
    std::optional<std::string> botReport;  // CSV file of the merge bot's levels
    int width = 540;
    int height = 960;
};

// Runs the game; returns the process exit code.
int RunApp(const AppOptions& options);

#ifdef __EMSCRIPTEN__
// Starts the game in a browser page, whose frame callback then plays it; returns at once, with
// the exit code of a run that could not begin, else 0.
int StartWebApp(const AppOptions& options);
#endif

}  // namespace ww
