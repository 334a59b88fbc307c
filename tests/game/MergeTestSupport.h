#pragma once
// Shared by the merge game's tests: a private data directory for the game's stores (and the
// analytics file), captured log lines, and one fresh engine per test in deterministic mode.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/Analytics/VexoAnalytics.h"
#include "game/Foundation/EventManager.h"
#include "game/Foundation/GameStores.h"

namespace ww::test {

namespace fs = std::filesystem;

inline constexpr float kFrame = 1.0f / 60.0f;

// Keeps every analytics event in memory.
class RecordingAnalytics : public AnalyticsClient {
public:
    void Send(const nlohmann::json& event) override { events.push_back(event); }
    // Events of one kind ("MissionCompleted" or "LevelComplete").
    [[nodiscard]] std::vector<nlohmann::json> Of(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : events) {
            if (e.value("event", "") == kind) out.push_back(e);
        }
        return out;
    }
    std::vector<nlohmann::json> events;
};

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A private data directory with the game's stores opened in it, an engine with a fixed frame
// time, captured log lines and recorded analytics. Restart() ends the run and starts a new one
// on the same directory, as quitting and reopening the game would.
class MergeTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogToStderr(false);
        std::string pattern = (fs::temp_directory_path() / "ww-merge-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        log_.emplace();
        analytics = std::make_shared<RecordingAnalytics>();
        VexoAnalytics::SetClient(analytics);
        StartRun();
    }
    void TearDown() override {
        EndRun();
        GameStores::Open({});
        VexoAnalytics::SetClient(nullptr);
        log_.reset();
        SetLogToStderr(true);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Ends this run and starts a fresh engine on the same data directory.
    void Restart() {
        EndRun();
        StartRun();
    }

    // Hooks for systems that live as long as one engine: OnRunStarted runs right after the
    // engine is made, OnRunEnding right before it goes.
    virtual void OnRunStarted() {}
    virtual void OnRunEnding() {}

    [[nodiscard]] Engine& engine() { return *engine_; }
    [[nodiscard]] const fs::path& Dir() const { return dir_; }
    [[nodiscard]] LogCapture& Log() { return *log_; }

    void Frames(int n) { engine_->RunFrames(n, kFrame); }
    // Runs frames until at least `seconds` of game time have passed.
    void Seconds(double seconds) {
        const double until = engine_->time().time + seconds - 1e-6;
        while (engine_->time().time < until) engine_->Tick(kFrame);
    }

    std::shared_ptr<RecordingAnalytics> analytics;

private:
    // A run's subscribers all leave the bus when it ends (their objects are disabled on the way
    // out); a handler left over would reach into a dead run.
    static void ExpectEmptyBus(const char* when) {
        const std::size_t left =
            EventManager::Bus().CanvasSetter.Count() + EventManager::Bus().GoldTextAmount.Count() +
            EventManager::Bus().DealTextAmount.Count() + EventManager::Bus().DropButtonInteractiveState.Count() +
            EventManager::Bus().GreyButtonSetActive.Count() + EventManager::Bus().MergableDrop.Count() +
            EventManager::Bus().BlockTouchState.Count() + EventManager::Bus().SpawnMergable.Count() +
            EventManager::Bus().SavedMergablesSpawn.Count() + EventManager::Bus().GridSpawn.Count() +
            EventManager::Bus().MakeMergableNull.Count() + EventManager::Bus().SpawnLevel.Count();
        if (left != 0) ADD_FAILURE() << left << " handlers on the event bus " << when;
    }

    void StartRun() {
        ExpectEmptyBus("before a run");
        engine_ = std::make_unique<Engine>(EngineConfig{.fixedFrameTime = kFrame});
        GameStores::Open(dir_);
        OnRunStarted();
    }
    void EndRun() {
        if (!engine_) return;
        OnRunEnding();
        engine_.reset();
        ExpectEmptyBus("after a run");
    }

    fs::path dir_;
    std::optional<LogCapture> log_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace ww::test
