// bench-links: ww_engine_render
// Start-up of the real game in a window, as a player sees it. Each round launches two processes
// under the current display (run it under `xvfb-run -a` where there is none), one after the
// other, and times from each launch to the arrival of lines on its standard error:
//
// - BM_BareWindow: this program launched again as a bare window: the engine's Window (SDL, an
//   OpenGL context), one cleared frame presented, one line. The floor every start stands on.
// - BM_LoadingScreen: the game (merge scene, first start, a fresh data directory) to
//   "Start-up: first picture on screen".
// - BM_ScenePlayable: the same launch to "Start-up: scene playable", its first frame of the
//   built scene.
//
// The rounds are made once, before the first run reports, so that the bare window and the game
// share the machine's ups and downs; each run then reports its column of them. The summary on
// standard error reads both against the bare window (targets: the loading screen within 150 ms,
// the playable board within 350 ms). `--game=PATH` names the binary (default: the woodwright
// next to this program's folder).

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

// Launches `args`, reads its standard error line by line and returns the seconds from the launch
// to the first line containing each of `wanted`; nothing when the process ends (or 30 s pass)
// before all have come. The process is then left to finish on its own and reaped.
std::optional<std::vector<double>> SecondsToLines(const std::vector<std::string>& args,
                                                  const std::vector<const char*>& wanted, std::string& failure) {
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

    std::vector<std::optional<double>> seconds(wanted.size());
    std::size_t found = 0;
    std::string pending, seen;
    char buffer[4096];
    while (found < wanted.size()) {
        pollfd p{fds[0], POLLIN, 0};
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - launched).count();
        const int remaining = 30000 - static_cast<int>(waited);
        if (remaining <= 0 || ::poll(&p, 1, remaining) <= 0) break;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        const auto arrived = Clock::now();
        if (n <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            seen += line + "\n";
            for (std::size_t i = 0; i < wanted.size(); ++i) {
                if (seconds[i] || line.find(wanted[i]) == std::string::npos) continue;
                seconds[i] = std::chrono::duration<double>(arrived - launched).count();
                ++found;
            }
        }
    }
    if (found < wanted.size()) {
        ::kill(pid, SIGKILL);
        failure = "not every start-up line came from " + args[0] + "; it wrote:\n" + seen;
    }
    // Drain the rest so that the process never blocks on a full pipe, then reap it.
    while (::read(fds[0], buffer, sizeof buffer) > 0) {
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (found < wanted.size()) return std::nullopt;
    std::vector<double> out;
    for (const auto& s : seconds) out.push_back(*s);
    return out;
}

struct Round {
    double bare = 0.0;
    double loading = 0.0;
    double playable = 0.0;
};

constexpr int kRounds = 6;

// Every round, made on first use; empty with `failure` set when one could not be made.
const std::vector<Round>& Rounds(std::string& failure) {
    static std::string why;
    static const std::vector<Round> rounds = [] {
        std::vector<Round> made;
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            why = "no display (run under xvfb-run -a)";
            return made;
        }
        const fs::path data = fs::temp_directory_path() / ("ww_bench_app_startup_" + std::to_string(::getpid()));
        for (int i = 0; i < kRounds; ++i) {
            fs::remove_all(data);  // a first start, every time
            const auto bare = SecondsToLines({g_self.string(), kBareFlag}, {kBareLine}, why);
            const auto game = bare ? SecondsToLines({g_game.string(), "--scene", "merge", "--frames", "3", "--data-dir",
                                                     data.string()},
                                                    {kPictureLine, kPlayableLine}, why)
                                   : std::nullopt;
            if (!bare || !game) {
                made.clear();
                break;
            }
            made.push_back({.bare = (*bare)[0], .loading = (*game)[0], .playable = (*game)[1]});
        }
        fs::remove_all(data);
        return made;
    }();
    failure = why;
    return rounds;
}

void Report(benchmark::State& state, double Round::*figure) {
    std::string failure;
    const std::vector<Round>& rounds = Rounds(failure);
    if (rounds.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) state.SetIterationTime(rounds[i++ % rounds.size()].*figure);
}

void BM_BareWindow(benchmark::State& state) {
    Report(state, &Round::bare);
}
void BM_LoadingScreen(benchmark::State& state) {
    Report(state, &Round::loading);
}
void BM_ScenePlayable(benchmark::State& state) {
    Report(state, &Round::playable);
}

BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);
BENCHMARK(BM_LoadingScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);
BENCHMARK(BM_ScenePlayable)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);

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
