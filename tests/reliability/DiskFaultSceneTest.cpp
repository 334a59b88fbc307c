// The merge game on a disk that refuses its writes: at the creation of the temporary, the write,
// the flush and the rename (a full disk, a read-only directory), and with a directory where the
// save file should be. The game plays on, the last good file stays as it was, and one clear
// error line says what happened.

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/store/AtomicFile.h"
#include "engine/ui/UI.h"
#include "game/MergeBoard/GoldManager.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/MergeBoard/UIManager.h"

namespace ww::reliability {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

const std::string kProgress =
    R"({"version": 1, "entries": {"CurrentGold": 5000, "DealPrice": 100, "TutorialState": 1,
        "AllMergablesList": [[[1.0, 2.0], 1]]}})";

// One start of the merge game in this process, on `data`.
class MergeGame {
public:
    explicit MergeGame(const fs::path& data) : engine_(EngineConfig{.fixedFrameTime = kFrame, .headless = true}) {
        const AppContext context{.dataDirectory = data, .headless = true, .window = nullptr};
        systems_ = CreateGameSystems(engine_, context);
        systems_.Own(engine_, Renderer::CreateNull());
        RegisterScenes(engine_, context);
        engine_.LoadScene("merge");
        for (int i = 0; i < 400 && !HudOpen(); ++i) engine_.Tick(0.0f);
    }
    ~MergeGame() { engine_.DestroyAllObjects(); }

    [[nodiscard]] bool HudOpen() {
        const UIManager* ui = engine_.FindObjectOfType<UIManager>(true);
        return ui && ui->IsCanvasOpen(CanvasTypes::ButtonCanvas) && !ui->IsBoardRestoring();
    }
    // Presses Deal as a finger would, and lets the purchase play.
    void Buy() {
        const UIManager* ui = engine_.FindObjectOfType<UIManager>(true);
        ASSERT_NE(ui, nullptr);
        const auto at = UI::ScreenCenterOf(engine_, *ui->DealButtonObject());
        ASSERT_TRUE(at.has_value());
        engine_.input().PushDown(*at);
        engine_.Tick(0.0f);
        engine_.input().PushUp(*at);
        for (int i = 0; i < 30; ++i) engine_.Tick(0.0f);
    }
    [[nodiscard]] std::size_t Tools() const {
        const MergableManager* m = MergableManager::Instance();
        return m ? m->LiveMergables().size() : 0;
    }

private:
    Engine engine_;
    GameSystems systems_;
};

struct DiskFault {
    const char* name;
    AtomicFile::Faults faults;
    const char* says;
};

void PrintTo(const DiskFault& c, std::ostream* os) { *os << c.name; }

class DiskFaultScene : public ::testing::TestWithParam<DiskFault> {
protected:
    void SetUp() override { SetLogToStderr(false); }
    void TearDown() override {
        AtomicFile::SetFaultsForTesting({});
        SetLogToStderr(true);
    }
};

TEST_P(DiskFaultScene, TheGamePlaysOnTheLastGoodFileStaysAndOneErrorSaysWhy) {
    TempDir dir("disk-fault");
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    WriteAll(data / "save.json", kProgress);

    LogCapture log;
    {
        MergeGame game(data);
        ASSERT_TRUE(game.HudOpen());
        const std::size_t before = game.Tools();
        const std::string lastGood = ReadAll(data / "save.json");  // as the start left it
        log.Clear();
        AtomicFile::SetFaultsForTesting(GetParam().faults);
        game.Buy();
        game.Buy();
        EXPECT_EQ(game.Tools(), before + 2) << "the purchases went through in play";
        EXPECT_EQ(GoldManager::currentGold.Get(), 5000 - 100 - 110);
        EXPECT_EQ(ReadAll(data / "save.json"), lastGood) << "the last good file, untouched";
        EXPECT_FALSE(fs::exists(data / "save.json.tmp"));
        AtomicFile::SetFaultsForTesting({});
    }
    std::vector<std::string> errors;
    for (const LogLine& line : log.Lines()) {
        if (line.level == LogLevel::Error) errors.push_back(line.message);
    }
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[1]);
    EXPECT_NE(errors[0].find((data / "save.json").string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().says), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Game, DiskFaultScene,
    ::testing::Values(DiskFault{"ReadOnlyDirectoryAtOpen", {.open = EROFS}, "Read-only file system"},
                      DiskFault{"FullDiskAtWrite", {.write = ENOSPC}, "No space left on device"},
                      DiskFault{"FailedFlush", {.fsync = EIO}, "Input/output error"},
                      DiskFault{"FullDiskAtRename", {.rename = ENOSPC}, "No space left on device"}),
    [](const ::testing::TestParamInfo<DiskFault>& info) { return std::string(info.param.name); });

TEST(DiskFaultSceneReal, ADirectoryWhereTheSaveFileShouldBeIsLeftAloneAndTheGamePlaysInMemory) {
    SetLogToStderr(false);
    TempDir dir("disk-dir");
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data / "save.json");
    WriteAll(data / "save.json" / "inside", "keep me");
    LogCapture log;
    {
        // Without its progress the game opens as a first start (the tutorial's Drop first).
        MergeGame game(data);
        EXPECT_TRUE(game.HudOpen());
        EXPECT_GE(game.Tools(), 1u);
    }
    SetLogToStderr(true);
    EXPECT_EQ(ReadAll(data / "save.json" / "inside"), "keep me");
    std::string errors;
    for (const LogLine& line : log.Lines()) {
        if (line.level == LogLevel::Error) errors += line.message + "\n";
    }
    EXPECT_EQ(log.CountAtLevel(LogLevel::Error), 1) << errors;
    EXPECT_NE(errors.find((data / "save.json").string()), std::string::npos) << errors;
}

}  // namespace
}  // namespace ww::reliability
