// A soak of merge and carve: the built-in bot plays level after level in one process (the game
// as the app runs it, headless), and at every level start the live scene objects, tweens and
// routines and the process's resident memory are printed. Stages differ (the levels cycle
// through the stages) and so do the boards the bot brings to them, so each start is compared
// with the first start of the same stage with as many tools: the counts must be back to the same
// figures there, and memory flat. Not a test of the suite (it runs
// for as long as it is asked to); build it with the tests and run it under the sanitizer build:
//
//   build/asan/tests/reliability/soak_merge --drops 10000 [--levels N] [--cycle N] [--data-dir DIR]
//
// A stuck tool advances at a speed divided by the level, so each level takes longer than the one
// before: thousands of drops in one climb would take days. So play goes in cycles of --cycle
// levels (12 unless told; 0 for one endless climb): each cycle is a fresh install in the same
// process and the same engine (a new empty data directory, the merge scene built again over the
// last one, the tutorial again, another random seed), and the comparisons and the memory figures
// run across all of them, which also checks that a scene's end gives back everything it took.
//
// Exit status 0 when the drops (or levels) were played and every level start matched the earlier
// one alike; 1 otherwise (also when the bot gets stuck first).

#include "content/Bot.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenSystem.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/MergeBoard/UIManager.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

namespace {

using namespace ww;

std::size_t CountObjects(const SceneObject& object) {
    std::size_t n = 1;
    for (std::size_t i = 0; i < object.ChildCount(); ++i) n += CountObjects(*object.Child(i));
    return n;
}

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The bot's own lines ("level 3: 12 drops, ..."), counted as they come and passed on.
class DropCounter : public std::stringbuf {
public:
    int drops = 0;
    int levels = 0;

protected:
    int sync() override {
        std::string text = str();
        std::size_t end;
        while ((end = text.find('\n')) != std::string::npos) {
            const std::string line = text.substr(0, end);
            int level = 0, d = 0;
            if (std::sscanf(line.c_str(), "level %d: %d drops", &level, &d) == 2) {
                drops += d;
                ++levels;
            }
            std::cout << line << '\n';
            text.erase(0, end + 1);
        }
        str(text);
        return 0;
    }
};

// Figures at the first frame of each level's play (the HUD open after the loading canvas).
struct Figures {
    std::size_t objects;
    int tweens;
    int routines;
};

struct Soak {
    int targetDrops = 10000;
    int levels = 100000;  // in all cycles
    int cycle = 12;
    std::filesystem::path dataDir;

    std::map<std::pair<int, std::size_t>, Figures> seen;  // (stage, tools) -> first figures
    int drops = 0;
    int levelsPlayed = 0;
    int compared = 0;
    int failures = 0;
    long firstKiB = 0;
    bool stuck = false;

    [[nodiscard]] bool Done() const { return drops >= targetDrops || levelsPlayed >= levels; }

    // One install's play: from a first start to the end of its cycle (or the end of the soak).
    // Every cycle runs in the same engine: its data directory is a new, empty one (the stores
    // open it afresh), the scenes are registered again with it, and the merge scene is built
    // again over the one the last cycle left, with another random seed.
    void PlayCycle(Engine& engine, int number) {
        std::error_code ec;
        const std::filesystem::path install = dataDir / ("install-" + std::to_string(number));
        std::filesystem::create_directories(install, ec);

        engine.random().Seed(12345u + static_cast<unsigned>(number - 1));
        const AppContext context{.dataDirectory = install, .headless = true, .window = nullptr};
        DropCounter counter;
        std::ostream botOut(&counter);
        const int levelsLeft = levels - levelsPlayed;
        std::unique_ptr<Bot> bot = CreateBot("merge", cycle > 0 ? std::min(cycle, levelsLeft) : levelsLeft, botOut);
        RegisterScenes(engine, context);
        engine.LoadScene("merge");
        // The last install's files go once its stores have let go of them.
        for (const auto& entry : std::filesystem::directory_iterator(dataDir, ec)) {
            if (entry.path() != install) std::filesystem::remove_all(entry.path(), ec);
        }

        int lastLevel = -1;
        bool waitingForHud = true;
        while (!bot->Finished() && drops + counter.drops < targetDrops) {
            bot->BeforeFrame(engine);
            engine.Tick(0.0f);
            const int level = LevelManager::Run().CurrentLevel;
            if (level != lastLevel) {
                lastLevel = level;
                waitingForHud = true;
            }
            const UIManager* ui = engine.FindObjectOfType<UIManager>(true);
            if (!waitingForHud || !ui || !ui->IsCanvasOpen(CanvasTypes::ButtonCanvas) ||
                ui->IsCanvasOpen(CanvasTypes::LoadingCanvas) || ui->IsBoardRestoring()) {
                continue;
            }
            waitingForHud = false;
            Compare(engine, level, drops + counter.drops);
        }
        botOut.flush();
        drops += counter.drops;
        levelsPlayed += counter.levels;
        // A cycle ends with its last level continued; anything short of that is the bot stuck.
        if (bot->ExitCode() != 0 && !Done()) stuck = true;
    }

    void Compare(Engine& engine, int level, int dropsSoFar) {
        std::size_t objects = 0;
        for (const SceneObject* root : engine.Roots()) objects += CountObjects(*root);
        const Figures now{objects, TweenSystem::Of(engine).ActiveCount(), engine.RunningRoutineCount()};
        const long kib = ResidentKiB();
        if (level == 2 && firstKiB == 0) firstKiB = kib;  // level 1 is the warm-up (first-time allocations)
        const MergableManager* tools = MergableManager::Instance();
        const std::size_t toolCount = tools ? tools->LiveMergables().size() : 0;
        const auto key = std::make_pair(LevelManager::StageNumber(level, 10), toolCount);
        const auto [first, isNew] = seen.emplace(key, now);
        const Figures& then = first->second;
        const bool same = now.objects == then.objects && now.tweens == then.tweens && now.routines == then.routines;
        if (!isNew) ++compared;
        if (!same) ++failures;
        std::printf(
            "start of level %d (after %d drops, %zu tools): %zu objects, %d tweens, %d routines, %ld KiB "
            "resident%s%s\n",
            level, dropsSoFar, toolCount, now.objects, now.tweens, now.routines, kib,
            firstKiB ? (" (" + std::to_string(kib - firstKiB) + " KiB since level 2)").c_str() : "",
            same ? (isNew ? "" : "  same as before") : "  <-- differs from the same stage and board before");
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Soak soak;
    std::string dataDir;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--drops"))
            soak.targetDrops = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--levels"))
            soak.levels = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--cycle"))
            soak.cycle = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--data-dir"))
            dataDir = argv[i + 1];
    }
    char pattern[] = "/tmp/ww-soak-XXXXXX";
    const bool ownDir = dataDir.empty();
    if (ownDir) dataDir = ::mkdtemp(pattern);
    soak.dataDir = dataDir;
    SetLogToStderr(false);  // the bot's lines and the figures below are the output

    {
        Engine engine(EngineConfig{.fixedFrameTime = 1.0f / 60.0f, .seed = 12345u, .headless = true});
        const AppContext context{.dataDirectory = soak.dataDir, .headless = true, .window = nullptr};
        GameSystems systems = CreateGameSystems(engine, context);
        systems.Own(engine, Renderer::CreateNull());
        for (int number = 1; !soak.Done() && !soak.stuck; ++number) {
            if (soak.cycle > 0) std::printf("cycle %d: a fresh install (%d drops so far)\n", number, soak.drops);
            soak.PlayCycle(engine, number);
            if (soak.cycle <= 0) break;
        }
        engine.DestroyAllObjects();
    }
    std::printf(
        "%d drops over %d levels; %d level starts compared with an earlier one alike, %d differed; "
        "%ld KiB resident at the end (%ld KiB since level 2)\n",
        soak.drops, soak.levelsPlayed, soak.compared, soak.failures, ResidentKiB(), ResidentKiB() - soak.firstKiB);
    std::error_code ec;
    if (ownDir) std::filesystem::remove_all(dataDir, ec);
    const bool reached = soak.Done();
    if (!reached) std::printf("stopped before %d drops: the bot could not go on\n", soak.targetDrops);
    return soak.failures == 0 && reached ? 0 : 1;
}
