#pragma once
// The game's content: which scenes exist, the systems they run on, and the console commands
// that know about the game.

#include "engine/core/Engine.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace ww {

class ScriptConsole;
class Window;

struct AppContext {
    std::filesystem::path dataDirectory;
    bool headless = true;
    Window* window = nullptr;  // may be null (headless)
    // Puts the objects as they stand on screen at once, outside the frame loop (no time passes,
    // no component updates): a scene calls it when its loading screen exists and the slow rest of
    // its build is still to come. Empty headless; does nothing once the first frame has run.
    std::function<void()> showLoadingScreen;
    // What leaving a mode does to it: it stays in memory, asleep, and wakes as it was (true), or
    // it goes and is built again from its saved progress on the way back (false; measured as the
    // heavier choice on a phone, see ModeSwitch.h).
    bool keepLeftModeResident = true;
};

// The engine systems every scene runs on (physics, tweens, audio, UI); owned here, registered with
// the engine, and removed again when this goes.
class GameSystems {
public:
    GameSystems() = default;
    GameSystems(GameSystems&&) = default;
    GameSystems& operator=(GameSystems&&) = default;
    ~GameSystems();

    // Registers the system with the engine and keeps it until this goes.
    template <class T>
    T* Own(Engine& engine, std::unique_ptr<T> system) {
        T* raw = system.get();
        OwnSystem(engine, std::move(system));
        return raw;
    }

    // Every owned system's draw pass, in the order they were added: the UI's overlay, then the
    // renderer's frame.
    void Draw(Engine& engine);

private:
    void OwnSystem(Engine& engine, std::unique_ptr<EngineSystem> system);

    Engine* engine_ = nullptr;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
};

[[nodiscard]] GameSystems CreateGameSystems(Engine& engine, const AppContext& context);
void RegisterScenes(Engine& engine, const AppContext& context);
void RegisterConsoleCommands(ScriptConsole& console, Engine& engine);

}  // namespace ww
