// bench-links: ww_engine_render
// Start-up of the real game in a window, as a player sees it. Each iteration launches a process
// under the current display (run it under `xvfb-run -a` where there is none) with a fresh data
// directory, and times from the launch to the arrival of a line on its standard error:
//
// - BM_BareWindow: this program launched again as a bare window: the engine's Window (SDL, an
//   OpenGL context), one cleared frame presented, one line. The floor every start stands on.
// - BM_LoadingScreen: the game (merge scene, first start) to "Start-up: first picture on screen".
// - BM_ScenePlayable: the same to "Start-up: scene playable", the first frame of the built scene.
//
// The summary on standard error reads both against the bare window (targets: the loading screen
// within 150 ms, the playable board within 350 ms). `--game=PATH` names the binary (default: the
// woodwright next to this program's folder).

#include "bench_summary.h"
#include "engine/render/Window.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kBareFlag = "--bare-window";
constexpr const char* kBareLine = "bare window on screen";
constexpr const char* kPictureLine = "Start-up: first picture on screen";
constexpr const char* kPlayableLine = "Start-up: scene playable";

fs::path g_self;
fs::path g_game;

// Launches `argv`, reads its standard error line by line and returns the seconds from the launch
// to the first line containing `wanted`; nothing when the process ends (or 30 s pass) without it.
// The process is then left to finish on its own and reaped.
std::optional<double> SecondsToLine(const std::vector<std::string>& args, const char* wanted, std::string& failure) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        failure = "no pipe";
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const auto launched = Clock::now();
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        failure = "cannot launch " + args[0] + ": " + std::strerror(spawned);
        return std::nullopt;
    }

    std::optional<double> seconds;
    std::string pending, seen;
    char buffer[4096];
    while (!seconds) {
        pollfd p{fds[0], POLLIN, 0};
        const int remaining = 30000 - static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - launched).count());
        if (remaining <= 0 || ::poll(&p, 1, remaining) <= 0) break;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        const auto arrived = Clock::now();
        if (n <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            seen += line + "\n";
            if (!seconds && line.find(wanted) != std::string::npos) {
                seconds = std::chrono::duration<double>(arrived - launched).count();
            }
        }
    }
    if (!seconds) {
        ::kill(pid, SIGKILL);
        failure = "no line \"" + std::string(wanted) + "\" from " + args[0] + "; it wrote:\n" + seen;
    }
    // Drain the rest so that the process never blocks on a full pipe, then reap it.
    while (::read(fds[0], buffer, sizeof buffer) > 0) {
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return seconds;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args, const char* wanted, bool freshData) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run -a)");
        return;
    }
    const fs::path data = fs::temp_directory_path() / ("ww_bench_app_startup_" + std::to_string(::getpid()));
    std::vector<std::string> command = args;
    if (freshData) {
        command.push_back("--data-dir");
        command.push_back(data.string());
    }
    for (auto _ : state) {
        fs::remove_all(data);  // a first start, every time
        std::string failure;
        const std::optional<double> seconds = SecondsToLine(command, wanted, failure);
        if (!seconds) {
            state.SkipWithError(failure.c_str());
            break;
        }
        state.SetIterationTime(*seconds);
    }
    fs::remove_all(data);
}

std::vector<std::string> GameCommand() { return {g_game.string(), "--scene", "merge", "--frames", "3"}; }

void BM_BareWindow(benchmark::State& state) { Measure(state, {g_self.string(), kBareFlag}, kBareLine, false); }
void BM_LoadingScreen(benchmark::State& state) { Measure(state, GameCommand(), kPictureLine, true); }
void BM_ScenePlayable(benchmark::State& state) { Measure(state, GameCommand(), kPlayableLine, true); }

BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(BM_LoadingScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(BM_ScenePlayable)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

// The reference process: a window, one cleared frame on screen, one line.
int BareWindow() {
    std::unique_ptr<ww::Window> window = ww::Window::Create(ww::WindowConfig{});
    if (!window) return 1;
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    window->Present();
    std::fprintf(stderr, "%s\n", kBareLine);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kBareFlag) == 0) return BareWindow();
    g_self = fs::read_symlink("/proc/self/exe");
    g_game = g_self.parent_path().parent_path() / "woodwright";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--game=", 7) == 0) {
            g_game = argv[i] + 7;
            for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
            --argc;
            break;
        }
    }
    const std::string bare = "BM_BareWindow/iterations:6/manual_time";
    return ww::bench::RunWithSummary(
        argc, argv, "windowed start-up from the launch (targets: loading screen <= 150000 us, playable <= 350000 us)",
        {{.run = bare, .reference = "", .wallTime = true},
         {.run = "BM_LoadingScreen/iterations:6/manual_time", .reference = bare, .wallTime = true},
         {.run = "BM_ScenePlayable/iterations:6/manual_time", .reference = bare, .wallTime = true}});
}
