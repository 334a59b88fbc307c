#pragma once
// The merge scene as the game builds it (BuildMergeScene, the function the app calls), on a
// headless engine with physics, tweens, UI and a headless audio record. Tests drive it with
// scripted pointer input in pixels through the camera and a fixed frame time.
//
// Building through the content's own builder means that a wiring change there (a manager left
// out, a reference not set, a template without a component the board needs) fails these tests
// too. What a test needs that the game never has (a board of another shape) it asks for by name
// before the first frame: see UseBoards.

#include "game/MergeTestSupport.h"

#include "content/MergeScene.h"
#include "content/Scenes.h"
#include "content/merge/MergeLayout.h"
#include "content/merge/MergeTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleEffect.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "game/CarvingStage/CameraController.h"
#include "game/CarvingStage/ClampElement.h"
#include "game/CarvingStage/LevelController.h"
#include "game/CarvingStage/MergableDrop.h"
#include "game/CarvingStage/StageController.h"
#include "game/Foundation/SaveKeys.h"
#include "game/MergeBoard/DraggableManager.h"
#include "game/MergeBoard/GoldManager.h"
#include "game/MergeBoard/GridManager.h"
#include "game/MergeBoard/GridParent.h"
#include "game/MergeBoard/GridSpawner.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/MergableController.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/MergeBoard/MergableMovement.h"
#include "game/MergeBoard/MergableSpawner.h"
#include "game/MergeBoard/MergeController.h"
#include "game/MergeBoard/NewToolUnlockedPanelParent.h"
#include "game/MergeBoard/TutorialManager.h"
#include "game/MergeBoard/UIManager.h"
#include "game/MergeGame/GameManager.h"
#include "game/Periphery/AudioManager.h"
#include "game/Periphery/SettingButtonHolder.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace ww::test {

// The ids of the game's board: (x, y), x = 0..2 from the left of the screen, y = 0..4 from the
// bottom.
inline std::vector<glm::vec2> StandardCellIds() {
    return merge_layout::CellIds();
}

class MergeSceneFixture : public MergeTest {
protected:
    void OnRunStarted() override {
        physics_ = std::make_unique<PhysicsSystem>(engine());
        engine().AddSystem(&audio_);
        engine().AddSystem(&ui_);
    }
    void OnRunEnding() override {
        engine().DestroyAllObjects();
        physics_.reset();
        engine().RemoveSystem(&audio_);
        engine().RemoveSystem(&ui_);
        TweenSystem::Release(engine());
    }

    // Puts saved progress into the stores before the scene is built, as an earlier run left it.
    void SaveProgress(int tutorialState, std::vector<std::pair<glm::vec2, int>> layout = {}) {
        GameStores::Save().Set(SaveKeys::TutorialState, tutorialState);
        MergableSaves saves;
        for (auto& [id, tier] : layout) saves.Add(id, tier);
        // An empty layout writes nothing, so a layout that is already in the store stays there.
        if (!layout.empty()) GameStores::Save().Set(SaveKeys::AllMergablesList, saves);
    }

    // Builds the scene as the app does; nothing has run yet (the start-up sequence begins with
    // the first frame).
    void BuildScene() {
        BuildMergeScene(engine(), AppContext{.dataDirectory = Dir(), .headless = true});
        if (boards_) ReplaceBoards();
    }

    // Builds the scene and runs the start-up sequence until the HUD is open.
    void StartGame() {
        BuildScene();
        // At first the loading canvas is the one that is open; the button canvas opening marks the
        // end of start-up.
        RunUntil([this] { return Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas); }, 10.0);
    }

    // Boards the game never has, for the next BuildScene: level -> cell ids. The cells are bare
    // (a box on the board's layer, at the game's pitch), the rest of the scene is the game's.
    void UseBoards(std::function<std::vector<glm::vec2>(int level)> cellIds) { boards_ = std::move(cellIds); }

    // Runs frames until `done` holds (fails the test after `limit` seconds of game time).
    void RunUntil(const std::function<bool()>& done, double limit = 10.0) {
        // The condition is tested before the first frame, so one that already holds costs no time.
        // Running out of time records a failure but does not stop the test, and the caller carries
        // on with the condition unmet.
        const double until = engine().time().time + limit;
        while (!done()) {
            if (engine().time().time > until) {
                ADD_FAILURE() << "condition not reached within " << limit << " s";
                return;
            }
            engine().Tick(kFrame);
        }
    }

    // --- the scene's parts -------------------------------------------------------------------
    [[nodiscard]] UIManager* Ui() { return engine().FindObjectOfType<UIManager>(true); }
    [[nodiscard]] GridManager* Grid() { return engine().FindObjectOfType<GridManager>(true); }
    [[nodiscard]] MergableManager* Mergables() { return engine().FindObjectOfType<MergableManager>(true); }
    [[nodiscard]] LevelManager* Levels() { return engine().FindObjectOfType<LevelManager>(true); }
    [[nodiscard]] MergeController* Merger() { return engine().FindObjectOfType<MergeController>(true); }
    [[nodiscard]] AudioSystem& Audio() { return audio_; }
    [[nodiscard]] Camera* MainCamera() { return Camera::Main(); }
    // Gives null while no grid manager exists, which ToolOn passes on.
    [[nodiscard]] GridElement* Cell(float x, float y) { return Grid() ? Grid()->Find({x, y}) : nullptr; }
    // Null has two meanings here: there is no such cell, or the cell holds no tool.
    [[nodiscard]] MergableController* ToolOn(float x, float y) {
        GridElement* cell = Cell(x, y);
        return cell ? cell->mergableController.Get() : nullptr;
    }
    [[nodiscard]] std::vector<MergableController*> Tools() { return Mergables()->LiveMergables(); }
    // Copies the layout held in memory in its own order, so a test can check the order as well as
    // the content.
    [[nodiscard]] std::vector<std::pair<glm::vec2, int>> Saved() {
        std::vector<std::pair<glm::vec2, int>> out;
        for (const auto& [id, tier] : Mergables()->allMergableSaves) out.emplace_back(id, tier);
        return out;
    }
    // Reads the store, not the manager, and gives an empty layout if nothing was ever saved.
    // Comparing it with Saved shows whether a change has been written.
    [[nodiscard]] MergableSaves StoredLayout() {
        return GameStores::Save().Get(SaveKeys::AllMergablesList, MergableSaves{});
    }
    // The board at rest and its saved layout agree: every tool on a cell has that cell's entry
    // with its tier, no entry names a cell without a tool, and the file holds the same layout.
    void ExpectLayoutMatchesBoard() {
        // Counted in order to find tools that stand on no cell, which the walk over the cells
        // cannot see.
        std::size_t resting = 0;
        for (const auto& [id, handle] : Grid()->allGrids) {
            // A handle whose cell no longer exists is treated like a cell without a tool, so a
            // saved entry for it is an error.
            const GridElement* cell = handle.Get();
            const MergableController* tool = cell ? cell->mergableController.Get() : nullptr;
            const int* saved = Mergables()->allMergableSaves.Find(id);
            if (tool) {
                ++resting;
                // A failed EXPECT does not return, so the pointer is tested again before it is
                // read.
                EXPECT_NE(saved, nullptr) << "the tool on (" << id.x << ", " << id.y << ") is not saved";
                if (saved) {
                    EXPECT_EQ(*saved, tool->Tier()) << "at (" << id.x << ", " << id.y << ")";
                }
            } else {
                EXPECT_EQ(saved, nullptr) << "(" << id.x << ", " << id.y << ") is saved but holds no tool";
            }
        }
        // With three tools alive but two found on cells, for instance, the comparison is 2 against
        // 3 and fails.
        EXPECT_EQ(resting, Tools().size()) << "every live tool rests on a cell";
        EXPECT_EQ(StoredLayout(), Mergables()->allMergableSaves) << "the file lags behind the board";
    }

    // Spawns a tool of `tier` on a cell, as a restore or a merge result does.
    MergableController* Place(float x, float y, int tier) {
        EventManager::Bus().SpawnMergable(true, tier, Cell(x, y), false);
        return ToolOn(x, y);
    }
    // Lets every running tween (scale-ins, moves) finish.
    void Settle() { Seconds(1.0); }

    // The screen point has a depth as its third component, which pointer input does not use.
    [[nodiscard]] glm::vec2 ScreenOf(const glm::vec3& world) {
        return glm::vec2(MainCamera()->WorldToScreenPoint(world));
    }
    [[nodiscard]] glm::vec2 CellScreen(float x, float y) { return ScreenOf(Cell(x, y)->sceneObject().Position()); }
    // A point well off the board.
    [[nodiscard]] glm::vec2 OffBoard() { return ScreenOf(glm::vec3(0.0f, 6.0f, 0.0f)); }

    // Press at `from`, move over `steps` frames, release at `to` (in the release frame).
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 6) {
        // One event goes in before each frame, so a drag takes steps + 2 frames, 8 by default.
        // From x = 100 to x = 700 the six moves report 200, 300 and so on up to 700, and the
        // release repeats the end point.
        engine().input().PushDown(from);
        engine().Tick(kFrame);
        for (int i = 1; i <= steps; ++i) {
            // Starts at 1 / steps, since the press already covered the starting point, and ends at
            // 1.
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            engine().input().PushMove(from + (to - from) * t);
            engine().Tick(kFrame);
        }
        engine().input().PushUp(to);
        engine().Tick(kFrame);
    }
    // Both screen points are worked out before the press, so both cells must exist at that time.
    void DragCell(glm::vec2 from, glm::vec2 to) { Drag(CellScreen(from.x, from.y), CellScreen(to.x, to.y)); }
    // A press and release somewhere harmless (the first press of a run enables dragging).
    void Tap(glm::vec2 at = glm::vec2(5.0f, 5.0f)) {
        // Press and release need a frame each, so a tap advances the game by two frames.
        engine().input().PushDown(at);
        engine().Tick(kFrame);
        engine().input().PushUp(at);
        engine().Tick(kFrame);
    }

    // The merge effects alive now (each of the two templates makes one; the scene's other effects,
    // the stage's, do not count).
    [[nodiscard]] std::size_t MergeEffects() {
        const std::string first = Merger()->_firstVFX.name, second = Merger()->_secondVFX.name;
        std::set<const SceneObject*> roots;
        for (const ParticleEffect* effect : engine().FindObjectsOfType<ParticleEffect>()) {
            for (const SceneObject* o = &effect->sceneObject(); o != nullptr; o = o->Parent()) {
                if (o->Name() == first || o->Name() == second) {
                    roots.insert(o);
                    break;
                }
            }
        }
        return roots.size();
    }
    // Lets touches through every picture under `root` (a shown canvas then covers nothing).
    static void LetTouchesThrough(SceneObject& root, bool through = true) {
        for (Image* image : root.GetComponentsInChildren<Image>(true)) image->raycastTarget = !through;
    }

    // Counts one-shot effects by the name of their clip. The carve loop is recorded as Play and is
    // not included.
    [[nodiscard]] int Sounds(AudioManager::AudioEnums sound) {
        return audio_.Count(AudioEventKind::OneShot, ToString(sound));
    }

private:
    // The game's tables with the boards of UseBoards in place of its own, before the first frame
    // spawns one.
    void ReplaceBoards() {
        auto grids = std::make_shared<GridData>();
        for (int level = 1; level <= kMergeLevels; ++level) {
            const std::vector<glm::vec2> ids = boards_(level);
            grids->grids[level] = Template{
                .name = "Grid" + std::to_string(level), .build = [this, ids](SceneObject& holder) {
                    auto* parent = holder.AddComponent<GridParent>();
                    for (glm::vec2 id : ids) {
                        SceneObject* cell = engine().CreateObject("Cell_" + std::to_string(static_cast<int>(id.x)) +
                                                                      "_" + std::to_string(static_cast<int>(id.y)),
                                                                  &holder);
                        cell->SetLocalPosition(merge_layout::CellLocalPosition(id));
                        cell->SetLayer(GridElement::kLayer);
                        auto* element = cell->AddComponent<GridElement>();
                        element->gridID = id;
                        cell->AddComponent<BoxCollider>()->SetSize(glm::vec3(merge_layout::kCellPitch, 0.3f));
                        parent->allGrids.Add(id, element);
                    }
                }};
        }
        engine().FindObjectOfType<GridSpawner>(true)->_gridData = grids;
    }

    AudioSystem audio_{AudioConfig{.headless = true}};
    UISystem ui_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::function<std::vector<glm::vec2>(int level)> boards_;
};

// A started game (tutorial done) whose first press has already enabled dragging: the board as a
// player finds it once the HUD is up.
class StartedBoardFixture : public MergeSceneFixture {
protected:
    void SetUp() override {
        MergeSceneFixture::SetUp();
        SaveProgress(1);
        StartGame();
        Tap();
        ASSERT_TRUE(MergableMovement::Run().canTouch);
    }
};

}  // namespace ww::test
