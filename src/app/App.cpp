#include "app/App.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/ScriptConsole.h"
#include "content/AppIcon.h"
#include "content/assets/ArtJobs.h"
#include "content/lathe/LatheArt.h"
#include "content/Bot.h"
#include "content/ModeSwitch.h"
#include "content/merge/MergeArt.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/SaveStore.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>

namespace ww {
namespace {

// The launch as the process sees it: its statics are made just before main() runs.
const std::chrono::steady_clock::time_point kLaunched = std::chrono::steady_clock::now();

// What the player waits for at launch, each logged once with the milliseconds since then: the
// first picture on screen (the loading screen, where the scene shows one before its build is
// done) and the first frame of the built scene, the one that takes input.
class StartupTrace {
public:
    [[nodiscard]] bool PictureShown() const { return picture_; }
    void OnPicture() {
        if (picture_) return;
        picture_ = true;
        Report("first picture on screen");
    }
    void OnFrame() {
        OnPicture();
        if (frame_) return;
        frame_ = true;
        Report("scene playable");
    }

private:
    static void Report(const char* what) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kLaunched);
        LogInfo(std::string("Start-up: ") + what + " after " + std::to_string(ms.count()) + " ms");
    }

    bool picture_ = false;
    bool frame_ = false;
};

bool LoadScript(const std::string& source, ScriptConsole& console) {
    if (source == "-") {
        console.LoadLines(std::cin);
        return true;
    }
    std::ifstream file(source);
    if (!file) {
        LogError("cannot open script file '" + source + "'");
        return false;
    }
    console.LoadLines(file);
    return true;
}

// Stops scaled time and sound while the window is away (focus lost, minimised, in the
// background) and gives them back as they were.
class FocusPause {
public:
    void Update(Engine& engine, bool paused) {
        if (paused == paused_) return;
        paused_ = paused;
        AudioSystem* audio = engine.GetSystem<AudioSystem>();
        if (paused) {
            savedScale_ = engine.time().timeScale;
            engine.time().timeScale = 0.0f;
        } else if (engine.time().timeScale == 0.0f) {  // unless the game set its own meanwhile
            engine.time().timeScale = savedScale_;
        }
        if (audio) audio->SetPaused(paused);
    }

private:
    bool paused_ = false;
    float savedScale_ = 1.0f;
};

// SIGTERM, SIGINT and SIGHUP (a system shutting down, Ctrl-C, a closed terminal) end the run
// through the normal way out, with or without a window, so that what the game holds reaches the
// disk. The handler only raises a flag; the frame loop looks at it.
volatile std::sig_atomic_t g_quitSignal = 0;

class QuitOnSignals {
public:
    QuitOnSignals() {
        struct sigaction action {};
        action.sa_handler = [](int signal) { g_quitSignal = signal; };
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;  // a write under way carries on
        for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previous_[i]);
    }
    ~QuitOnSignals() {
        for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
    }
    QuitOnSignals(const QuitOnSignals&) = delete;
    QuitOnSignals& operator=(const QuitOnSignals&) = delete;
    [[nodiscard]] static bool Raised() { return g_quitSignal != 0; }

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction previous_[std::size(kSignals)] {};
};

}  // namespace

int RunApp(const AppOptions& options) {
    SetDebugToStderr(options.verbose);
    // Before anything reads or writes there: the directory is this game's alone until it ends.
    const std::filesystem::path dataDirectory = DataDirectory(options.dataDir);
    const DataDirectoryLock lock(dataDirectory);
    if (lock.GetStatus() == DataDirectoryLock::Status::InUse) {
        LogError("Another game is already running on the data directory \"" + dataDirectory.string() +
                 "\"; only one at a time can use it, so this one does not start");
        return 1;
    }
    const QuitOnSignals quitOnSignals;

    // The opening mode's pictures (and the merge scene's sounds) cook on worker threads while
    // the window opens.
    const std::string scene = options.scene ? *options.scene : LastMode(dataDirectory);
    if (scene == "merge") PrepareMergeArt();
    if (scene == "lathe") PrepareLatheArt();
    struct StopJobs {
        ~StopJobs() { StopArtJobs(); }  // last: no worker outlives what its job uses
    } stopJobs;
    const bool deterministic = options.headless || options.fixedDt > 0.0f;
    EngineConfig config;
    config.headless = options.headless;
    config.seed = options.seed;
    config.fixedFrameTime = options.fixedDt > 0.0f ? options.fixedDt : (deterministic ? 1.0f / 60.0f : 0.0f);
    config.screen.width = options.width;
    config.screen.height = options.height;

    std::unique_ptr<Window> window;
    if (!options.headless) {
        window = Window::Create(WindowConfig{.width = options.width, .height = options.height});
        if (!window) {
            LogError("no window could be opened; run with --headless to play without a display");
            return 1;
        }
        window->SetIcon(64, 64, DrawAppIcon(64));
    }

    Engine engine(config);
    if (window) window->FillScreen(engine.screen());
    std::unique_ptr<Renderer> ownedRenderer = window ? Renderer::CreateGL(*window) : Renderer::CreateNull();
    if (!ownedRenderer) {
        LogError("the renderer could not start");
        return 1;
    }

    AppContext context{.dataDirectory = dataDirectory, .headless = options.headless,
                       .window = window.get()};
    GameSystems systems = CreateGameSystems(engine, context);
    Renderer* renderer = systems.Own(engine, std::move(ownedRenderer));
    StartupTrace trace;
    bool looping = false;
    if (window) {
        context.showLoadingScreen = [&] {
            if (looping || trace.PictureShown()) return;  // a scene built later appears with its frame
            systems.Draw(engine);
            window->Present();
            trace.OnPicture();
        };
    }
    // Objects go first, on every way out, while the systems they talk to still exist; the
    // saves they made last are on the disk before the run ends.
    struct Teardown {
        Engine& engine;
        ~Teardown() {
            engine.DestroyAllObjects();
            SaveStore::WaitForAllWrites();
        }
    } teardown{engine};

    std::optional<ScriptConsole> console;
    if (options.script) {
        console.emplace(std::cout);
        RegisterConsoleCommands(*console, engine);
        console->RegisterCommand("screenshot", [renderer](Engine&, const nlohmann::json& a, std::string& error) {
            if (!a.is_string() || a.get<std::string>().empty()) {
                error = "expects a PNG file name";
                return 0;
            }
            if (renderer->IsNull()) {
                error = "no screenshots without a window (run without --headless)";
                return 0;
            }
            renderer->RequestScreenshot(a.get<std::string>());
            return 1;  // taken when the next frame has been drawn
        });
        // {"resize": [width, height]} in window units: what a player dragging the window's edge does.
        console->RegisterCommand("resize", [&window](Engine&, const nlohmann::json& a, std::string& error) {
            if (!a.is_array() || a.size() != 2 || !a[0].is_number_integer() || !a[1].is_number_integer() || a[0] < 160 ||
                a[1] < 160 || a[0] > 8192 || a[1] > 8192) {
                error = "expects [width, height], each 160 to 8192";
                return 0;
            }
            if (!window) {
                error = "no window to resize (run without --headless)";
                return 0;
            }
            SDL_SetWindowSize(window->Native(), a[0].get<int>(), a[1].get<int>());
            return 1;
        });
        if (!LoadScript(*options.script, *console)) return 2;
    }

    std::unique_ptr<Bot> bot;
    std::ofstream botReport;
    if (options.botReport) {
        if (!options.bot || scene != "merge") {
            LogError("--bot-report needs --bot in the merge scene");
            return 2;
        }
        botReport.open(*options.botReport, std::ios::out | std::ios::trunc);
        if (!botReport) {
            LogError("cannot write the bot report '" + *options.botReport + "'");
            return 2;
        }
    }
    if (options.bot) {
        bot = CreateBot(scene, options.levels, std::cout, botReport.is_open() ? &botReport : nullptr);
        if (!bot) {
            LogError("no bot plays the scene '" + scene + "' (use merge or lathe)");
            return 2;
        }
    }

    RegisterScenes(engine, context);
    if (!engine.HasScene(scene)) {
        LogError("unknown scene '" + scene + "' (use merge, lathe or demo)");
        return 2;
    }
    engine.LoadScene(scene);

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const auto started = last;
    double simulated = 0.0;
    FocusPause focusPause;
    looping = true;
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (QuitOnSignals::Raised()) break;
        if (window && !window->PollEvents(engine)) break;
        if (window) {
            // A bot plays through its own pointer events: another window taking the focus (a
            // second game on the same display) must not stop its clock halfway through a step.
            focusPause.Update(engine, window->Paused() && !bot);
            if (window->Invisible() && !console && !bot) {
                // Nothing shows: draw nothing, wait for the window to come back.
                SDL_WaitEventTimeout(nullptr, 250);
                last = Clock::now();
                --frame;
                continue;
            }
        }
        if (console) {
            console->BeforeFrame(engine);
            if (options.headless && options.frames < 0 && console->Finished()) break;
        }
        if (bot) {
            bot->BeforeFrame(engine);
            if (bot->Finished()) break;
        } else if (!console && options.headless && options.frames < 0) {
            LogError("--headless needs --frames N or --script to know when to stop");
            return 2;
        }
        if (engine.QuitRequested()) break;
        if (options.screenshot && frame == options.screenshotFrame) renderer->RequestScreenshot(*options.screenshot);

        const auto now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        engine.Tick(dt);
        simulated += engine.time().unscaledDeltaTime;
        if (window) {
            window->Present();
            trace.OnFrame();
            window->PaceFrame(engine.time());  // vertical sync or the target frame rate
        }
        if (engine.QuitRequested()) break;
    }
    if (options.screenshot && options.screenshotFrame < 0) {
        if (!renderer->SaveScreenshot(*options.screenshot)) return 1;
    }
    if (bot) bot->PrintSummary(simulated, std::chrono::duration<double>(Clock::now() - started).count());
    const int scriptErrors = console ? console->ErrorCount() : 0;
    if (bot && bot->ExitCode() != 0) return bot->ExitCode();
    return scriptErrors > 0 ? 3 : 0;
}

}  // namespace ww
