#pragma once
// A headless player that drives a scene through the real input path, as the automation console
// does: it queues pointer events before each frame and reads the game's state to decide.

#include <iosfwd>
#include <memory>
#include <string>

namespace ww {

class Engine;

class Bot {
public:
    virtual ~Bot() = default;
    // Called before every frame, before input is read.
    virtual void BeforeFrame(Engine& engine) = 0;
    // True once the requested levels are played (or the bot is stuck and has said so).
    [[nodiscard]] virtual bool Finished() const = 0;
    // The last line: levels played, simulated versus wall seconds.
    virtual void PrintSummary(double simulatedSeconds, double wallSeconds) = 0;
    // Process exit code: 0 when every level was played through.
    [[nodiscard]] virtual int ExitCode() const = 0;
};

// The bot for `scene` ("merge" or "lathe"), writing its per-level lines to `out`; null when the
// scene has no bot.
// `report`, when given, receives the merge bot's CSV rows (the lathe's bot has none).
[[nodiscard]] std::unique_ptr<Bot> CreateBot(const std::string& scene, int levels, std::ostream& out,
                                             std::ostream* report = nullptr);

}  // namespace ww
