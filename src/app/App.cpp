#include "app/App.h"

#include "content/AppIcon.h"
#include "content/Bot.h"
#include "content/ModeSwitch.h"
#include "content/Scenes.h"
#include "content/assets/ArtJobs.h"
#include "content/lathe/LatheArt.h"
#include "content/merge/MergeArt.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptConsole.h"
#include "engine/render/GpuDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/SaveStore.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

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
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kLaunched);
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

// The opening mode's pictures (and the merge scene's sounds) cook on worker threads while the
// window opens.
void PrepareArtFor(const std::string& scene) {
    if (scene == "merge") PrepareMergeArt();
    if (scene == "lathe") PrepareLatheArt();
}

EngineConfig EngineConfigFor(const AppOptions& options) {
    const bool deterministic = options.headless || options.fixedDt > 0.0f;
    EngineConfig config;
    config.headless = options.headless;
    config.seed = options.seed;
    config.fixedFrameTime = options.fixedDt > 0.0f ? options.fixedDt : (deterministic ? 1.0f / 60.0f : 0.0f);
    config.screen.width = options.width;
    config.screen.height = options.height;
    return config;
}

// What the app's own console commands reach: the parts of a run that only the app holds.
struct AppCommandContext {
    Renderer* renderer = nullptr;
    Window* window = nullptr;  // none when headless
    ScriptConsole* console = nullptr;
};

using AppCommand = int (*)(const AppCommandContext& app, Engine& engine, const nlohmann::json& argument,
                           std::string& error);

// {"screenshot": "file.png"}: taken when the next frame has been drawn.
int ScreenshotCommand(const AppCommandContext& app, Engine&, const nlohmann::json& a, std::string& error) {
    if (!a.is_string() || a.get<std::string>().empty()) {
        error = "expects a PNG file name";
        return 0;
    }
    if (app.renderer->IsNull()) {
        error = "no screenshots without a window (run without --headless)";
        return 0;
    }
    app.renderer->RequestScreenshot(a.get<std::string>());
    return 1;
}

// {"resize": [width, height]} in window units: what a player dragging the window's edge does.
int ResizeCommand(const AppCommandContext& app, Engine&, const nlohmann::json& a, std::string& error) {
    if (!a.is_array() || a.size() != 2 || !a[0].is_number_integer() || !a[1].is_number_integer() || a[0] < 160 ||
        a[1] < 160 || a[0] > 8192 || a[1] > 8192) {
        error = "expects [width, height], each 160 to 8192";
        return 0;
    }
    if (!app.window) {
        error = "no window to resize (run without --headless)";
        return 0;
    }
    app.window->Resize(a[0].get<int>(), a[1].get<int>());
    return 1;
}

// {"locate": target}: where a target is on screen, for drivers that touch the screen themselves
// (a browser's test): {"locate":target,"x":..,"y":..,"width":..,"height":..}, the point and the
// picture's size in pixels, origin bottom left.
int LocateCommand(const AppCommandContext& app, Engine& e, const nlohmann::json& a, std::string& error) {
    const std::optional<glm::vec2> at = app.console->ResolvePoint(e, a);
    if (!at) {
        error = "nothing to locate at " + a.dump();
        return 0;
    }
    const nlohmann::json where{
        {"locate", a}, {"x", at->x}, {"y", at->y}, {"width", e.screen().width}, {"height", e.screen().height}};
    app.console->Out() << where.dump() << std::endl;
    return 0;
}

// Every console command of a run: the scenes' own, then these, which need the window, the
// renderer or the console itself.
constexpr std::pair<const char*, AppCommand> kAppCommands[] = {
    {"screenshot", ScreenshotCommand},
    {"resize", ResizeCommand},
    {"locate", LocateCommand},
};

void RegisterAppCommands(ScriptConsole& console, Engine& engine, const AppCommandContext& app) {
    RegisterConsoleCommands(console, engine);
    for (const auto& command : kAppCommands) {
        const AppCommand run = command.second;
        console.RegisterCommand(command.first, [app, run](Engine& e, const nlohmann::json& a, std::string& error) {
            return run(app, e, a, error);
        });
    }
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
    struct sigaction previous_[std::size(kSignals)]{};
};

// One run of the game, a frame at a time: Start opens everything, Step plays one frame, Finish
// ends the run. The desktop loops over Step; a browser calls it from its own frame callback
// (the page cannot block in a loop of its own).
class AppRun {
public:
    explicit AppRun(const AppOptions& options) : options_(options) {}
    AppRun(const AppRun&) = delete;  // the loading screen's callback points here
    AppRun& operator=(const AppRun&) = delete;

    ~AppRun() {
        // Objects go first, on every way out, while the systems they talk to still exist; the
        // saves they made last are on the disk before the run ends.
        bot_.reset();
        console_.reset();
        if (engine_) {
            engine_->DestroyAllObjects();
            SaveStore::WaitForAllWrites();
        }
    }

    // Everything up to the first frame; the exit code when the run cannot begin.
    std::optional<int> Start(const std::filesystem::path& dataDirectory, ScriptConsole* webConsole);
    // One frame; false once the run is over (then Finish).
    bool Step();
    // The exit code of a run that Step ended.
    int Finish();

    [[nodiscard]] Engine& engine() { return *engine_; }

private:
    // The steps of Start, in their order; each returns the exit code of a run that cannot begin.
    std::optional<int> OpenWindow();
    std::optional<int> StartEngine(const std::filesystem::path& dataDirectory);
    std::optional<int> OpenConsole(ScriptConsole* webConsole);
    std::optional<int> StartBot(const std::string& scene);
    std::optional<int> OpenScene(const std::string& scene);

    const AppOptions options_;
    // The merge scene's pictures and sounds cook on worker threads while the window opens.
    struct StopJobs {
        ~StopJobs() { StopArtJobs(); }  // last: no worker outlives what its job uses
    } stopJobs_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Engine> engine_;
    AppContext context_;
    GameSystems systems_;
    Renderer* renderer_ = nullptr;
    StartupTrace trace_;
    bool looping_ = false;
    std::unique_ptr<ScriptConsole> console_;
    ScriptConsole* script_ = nullptr;  // console_, or the page's
    std::ofstream botReport_;          // before bot_: the bot writes its last row as it goes
    std::unique_ptr<Bot> bot_;
    FocusPause focusPause_;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last_;
    Clock::time_point started_;
    double simulated_ = 0.0;
    int frame_ = 0;
    std::optional<int> failed_;  // an exit code that ends the run at once
};

std::optional<int> AppRun::Start(const std::filesystem::path& dataDirectory, ScriptConsole* webConsole) {
    SetDebugToStderr(options_.verbose);
    const std::string scene = options_.scene ? *options_.scene : LastMode(dataDirectory);
    PrepareArtFor(scene);
    if (const std::optional<int> failed = OpenWindow()) return failed;
    if (const std::optional<int> failed = StartEngine(dataDirectory)) return failed;
    if (const std::optional<int> failed = OpenConsole(webConsole)) return failed;
    if (const std::optional<int> failed = StartBot(scene)) return failed;
    if (const std::optional<int> failed = OpenScene(scene)) return failed;
    last_ = Clock::now();
    started_ = last_;
    looping_ = true;
    return std::nullopt;
}

std::optional<int> AppRun::OpenWindow() {
    if (options_.headless) return std::nullopt;
    window_ = Window::Create(WindowConfig{.width = options_.width, .height = options_.height});
    if (!window_) {
        LogError("no window could be opened; run with --headless to play without a display");
        return 1;
    }
    window_->SetIcon(64, 64, DrawAppIcon(64));
    return std::nullopt;
}

std::optional<int> AppRun::StartEngine(const std::filesystem::path& dataDirectory) {
    engine_ = std::make_unique<Engine>(EngineConfigFor(options_));
    Engine& engine = *engine_;
    if (window_) window_->FillScreen(engine.screen());
    std::unique_ptr<Renderer> ownedRenderer = window_ ? Renderer::CreateGL(*window_) : Renderer::CreateNull();
    if (!ownedRenderer) {
        LogError("the renderer could not start");
        return 1;
    }
    ownedRenderer->Device().KeepDrawRecords(false);  // nothing in the game reads them
    context_ = AppContext{.dataDirectory = dataDirectory, .headless = options_.headless, .window = window_.get()};
    // Opens the stores on the data directory too: nothing before this reads a save.
    systems_ = CreateGameSystems(engine, context_);
    renderer_ = systems_.Own(engine, std::move(ownedRenderer));
    if (window_) {
        context_.showLoadingScreen = [this] {
            if (looping_ || trace_.PictureShown()) return;  // a scene built later appears with its frame
            systems_.Draw(*engine_);
            window_->Present();
            trace_.OnPicture();
        };
    }
    return std::nullopt;
}

std::optional<int> AppRun::OpenConsole(ScriptConsole* webConsole) {
    if (options_.script) {
        console_ = std::make_unique<ScriptConsole>(std::cout);
        script_ = console_.get();
    } else {
        script_ = webConsole;
    }
    if (!script_) return std::nullopt;
    RegisterAppCommands(*script_, *engine_,
                        AppCommandContext{.renderer = renderer_, .window = window_.get(), .console = script_});
    if (console_ && !LoadScript(*options_.script, *console_)) return 2;
    return std::nullopt;
}

std::optional<int> AppRun::StartBot(const std::string& scene) {
    if (options_.botReport) {
        if (!options_.bot || scene != "merge") {
            LogError("--bot-report needs --bot in the merge scene");
            return 2;
        }
        botReport_.open(*options_.botReport, std::ios::out | std::ios::trunc);
        if (!botReport_) {
            LogError("cannot write the bot report '" + *options_.botReport + "'");
            return 2;
        }
    }
    if (!options_.bot) return std::nullopt;
    bot_ = CreateBot(scene, options_.levels, std::cout, botReport_.is_open() ? &botReport_ : nullptr);
    if (!bot_) {
        LogError("no bot plays the scene '" + scene + "' (use merge or lathe)");
        return 2;
    }
    return std::nullopt;
}

std::optional<int> AppRun::OpenScene(const std::string& scene) {
    Engine& engine = *engine_;
    RegisterScenes(engine, context_);
    if (!engine.HasScene(scene)) {
        LogError("unknown scene '" + scene + "' (use merge, lathe or demo)");
        return 2;
    }
    engine.LoadScene(scene);
    return std::nullopt;
}

bool AppRun::Step() {
    const AppOptions& options = options_;
    Engine& engine = *engine_;
    if (options.frames >= 0 && frame_ >= options.frames) return false;
    if (QuitOnSignals::Raised()) return false;
    if (window_ && !window_->PollEvents(engine)) return false;
    if (window_) {
        // A bot plays through its own pointer events: another window taking the focus (a
        // second game on the same display) must not stop its clock halfway through a step.
        focusPause_.Update(engine, window_->Paused() && !bot_);
        if (window_->Invisible() && !console_ && !bot_) {
            // Nothing shows: draw nothing, wait for the window to come back (a browser stops
            // calling for frames by itself).
#ifndef __EMSCRIPTEN__
            SDL_WaitEventTimeout(nullptr, 250);
#endif
            last_ = Clock::now();
            return true;
        }
    }
    if (script_) {
        script_->BeforeFrame(engine);
        if (options.headless && options.frames < 0 && console_ && script_->Finished()) return false;
    }
    if (bot_) {
        bot_->BeforeFrame(engine);
        if (bot_->Finished()) return false;
    } else if (!script_ && options.headless && options.frames < 0) {
        LogError("--headless needs --frames N or --script to know when to stop");
        failed_ = 2;
        return false;
    }
    if (engine.QuitRequested()) return false;
    if (options.screenshot && frame_ == options.screenshotFrame) renderer_->RequestScreenshot(*options.screenshot);

    const auto now = Clock::now();
    const float dt = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    engine.Tick(dt);
    simulated_ += engine.time().unscaledDeltaTime;
    if (window_) {
        window_->Present();
        trace_.OnFrame();
#ifndef __EMSCRIPTEN__
        window_->PaceFrame(engine.time());  // vertical sync or the target frame rate; a browser paces its own
#endif
    }
    ++frame_;
    return !engine.QuitRequested();
}

int AppRun::Finish() {
    if (failed_) return *failed_;
    if (options_.screenshot && options_.screenshotFrame < 0) {
        if (!renderer_->SaveScreenshot(*options_.screenshot)) return 1;
    }
    if (bot_) bot_->PrintSummary(simulated_, std::chrono::duration<double>(Clock::now() - started_).count());
    const int scriptErrors = script_ ? script_->ErrorCount() : 0;
    if (bot_ && bot_->ExitCode() != 0) return bot_->ExitCode();
    return scriptErrors > 0 ? 3 : 0;
}

}  // namespace

int RunApp(const AppOptions& options) {
    // Before anything reads or writes there: the directory is this game's alone until it ends.
    const std::filesystem::path dataDirectory = DataDirectory(options.dataDir);
    const DataDirectoryLock lock(dataDirectory);
    if (lock.GetStatus() == DataDirectoryLock::Status::InUse) {
        LogError("Another game is already running on the data directory \"" + dataDirectory.string() +
                 "\"; only one at a time can use it, so this one does not start");
        return 1;
    }
    const QuitOnSignals quitOnSignals;
    AppRun run(options);
    if (const std::optional<int> failed = run.Start(dataDirectory, nullptr)) return *failed;
    while (run.Step()) {
    }
    return run.Finish();
}

#ifdef __EMSCRIPTEN__
namespace {

// The page's run: it lives until the page goes (a browser never returns from its frames).
struct WebRun {
    std::ostringstream out;  // what the page's console lines print
    ScriptConsole console{out};
    std::unique_ptr<AppRun> run;
    bool lineInFlight = false;
};
WebRun* g_web = nullptr;

void WebFrame() {
    WebRun& web = *g_web;
    const bool going = web.run->Step();
    if (web.lineInFlight && web.console.Finished()) {
        // The line has had its frames: the page's promise gets what it printed.
        web.lineInFlight = false;
        const std::string printed = web.out.str();
        web.out.str({});
        EM_ASM({ Module.woodwrightAnswer(UTF8ToString($0)); }, printed.c_str());
    }
    if (!going) {
        emscripten_cancel_main_loop();
        const int code = web.run->Finish();
        LogInfo("The run ended with status " + std::to_string(code));
        EM_ASM(
            {
                if (Module.woodwrightEnded) Module.woodwrightEnded($0);
            },
            code);
    }
}

}  // namespace

int StartWebApp(const AppOptions& options) {
    g_web = new WebRun;
    g_web->run = std::make_unique<AppRun>(options);
    // A second tab is kept out by the page (Web Locks): a browser has no lock files to share.
    if (const std::optional<int> failed = g_web->run->Start(DataDirectory(options.dataDir), &g_web->console))
        return *failed;
    // 0 frames a second: at the browser's own pace (requestAnimationFrame), paused while the
    // page is hidden. Returns at once; the runtime stays for the frames.
    emscripten_set_main_loop(WebFrame, 0, false);
    return 0;
}

}  // namespace ww

// The page's console: one automation-console line; what it prints comes back through
// Module.woodwrightAnswer once its frames have passed. The page sends one line at a time.
extern "C" EMSCRIPTEN_KEEPALIVE int woodwright_command(const char* line) {
    if (!ww::g_web || !ww::g_web->run || ww::g_web->lineInFlight) return 0;
    ww::g_web->lineInFlight = true;
    ww::g_web->console.AddLine(line);
    return 1;
}

namespace ww {
#endif

}  // namespace ww
