/*
 * Runs the merge scene inside the test's own process, without a window and with a null renderer,
 * so a test can look at the board and the disk between two frames. Construction ticks until the
 * HUD is usable or 400 frames have passed, so callers check HudOpen() before playing. Gestures
 * turn cells or buttons into screen points, feed pointer events there and tick the engine; the
 * game advances only inside these calls.
 */
#pragma once
// The merge game started in this process on a data directory, driven by a finger.

#include <gtest/gtest.h>

#include "GameProcess.h"
#include "content/Scenes.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UI.h"
#include "game/MergeBoard/GoldManager.h"
#include "game/MergeBoard/GridElement.h"
#include "game/MergeBoard/GridManager.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/MergeBoard/UIManager.h"

namespace ww::reliability {

inline constexpr float kFrame = 1.0f / 60.0f;

// One start of the merge game in this process, on `data`.
class MergeGame {
public:
    explicit MergeGame(const fs::path& data) : engine_(EngineConfig{.fixedFrameTime = kFrame, .headless = true}) {
        const AppContext context{.dataDirectory = data, .headless = true, .window = nullptr};
        systems_ = CreateGameSystems(engine_, context);
        systems_.Own(engine_, Renderer::CreateNull());
        RegisterScenes(engine_, context);
        engine_.LoadScene("merge");
        // Bounded, so a start that never opens the HUD cannot hang the test; 400 frames of 1/60 s
        // are about 6.7 seconds.
        for (int i = 0; i < 400 && !HudOpen(); ++i) engine_.Tick(0.0f);
    }
    // Runs before the members go, so objects are destroyed while the systems still exist.
    ~MergeGame() { engine_.DestroyAllObjects(); }

    [[nodiscard]] bool HudOpen() {
        const UIManager* ui = engine_.FindObjectOfType<UIManager>(true);
        return ui && ui->IsCanvasOpen(CanvasTypes::ButtonCanvas) && !ui->IsBoardRestoring();
    }
    // Presses Deal as a finger would, and lets the purchase play.
    void Buy(int framesAfter = 30) {
        const UIManager* ui = engine_.FindObjectOfType<UIManager>(true);
        // A failed ASSERT leaves only Buy; the calling test carries on.
        ASSERT_NE(ui, nullptr);
        const auto at = UI::ScreenCenterOf(engine_, *ui->DealButtonObject());
        ASSERT_TRUE(at.has_value());
        engine_.input().PushDown(*at);
        engine_.Tick(0.0f);
        engine_.input().PushUp(*at);
        // No other tick follows the release, so framesAfter must be at least 1 for the game to see
        // it here.
        for (int i = 0; i < framesAfter; ++i) engine_.Tick(0.0f);
    }
    // A finger dragging the tool on cell `from` onto cell `to`.
    void Drag(glm::vec2 from, glm::vec2 to) {
        const glm::vec2 a = CellOnScreen(from), b = CellOnScreen(to);
        engine_.input().PushDown(a);
        engine_.Tick(0.0f);
        // Eight equal steps: a drag of 80 pixels moves 10 a frame and reaches the target before
        // the release.
        for (int i = 1; i <= 8; ++i) {
            engine_.input().PushMove(a + (b - a) * (static_cast<float>(i) / 8.0f));
            engine_.Tick(0.0f);
        }
        engine_.input().PushUp(b);
        engine_.Tick(0.0f);
    }
    void Tap(glm::vec2 at) {
        engine_.input().PushDown(at);
        engine_.Tick(0.0f);
        engine_.input().PushUp(at);
        engine_.Tick(0.0f);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_.Tick(0.0f);
    }
    [[nodiscard]] glm::vec2 CellOnScreen(glm::vec2 id) {
        // The id must be a cell of the board, since the result is used directly.
        const GridElement* cell = GridManager::Instance()->Find(id);
        return glm::vec2(Camera::Main()->WorldToScreenPoint(cell->sceneObject().Position()));
    }
    [[nodiscard]] std::size_t Tools() const {
        const MergableManager* m = MergableManager::Instance();
        return m ? m->LiveMergables().size() : 0;
    }

private:
    // Declared before systems_, so it is built first and destroyed last.
    Engine engine_;
    GameSystems systems_;
};

}  // namespace ww::reliability
