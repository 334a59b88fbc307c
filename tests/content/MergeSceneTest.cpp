// The merge scene as the game builds it: its wiring, its layout on a phone screen, and the
// board played through the real input path.

#include "content/MergeContentFixture.h"
#include "content/MergeScene.h"
#include "content/Scenes.h"
#include "content/merge/MergeLayout.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Camera.h"
#include "engine/physics/Collider.h"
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
#include "game/CarvingStage/LevelController.h"
#include "game/CarvingStage/MergableDrop.h"
#include "game/Foundation/SaveKeys.h"
#include "game/MergeBoard/GoldManager.h"
#include "game/MergeBoard/GridManager.h"
#include "game/MergeBoard/GridParent.h"
#include "game/MergeBoard/GridSpawner.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/MergableController.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/MergeBoard/MergableMovement.h"
#include "game/MergeBoard/MergableSpawner.h"
#include "game/MergeBoard/UIManager.h"
#include "game/Periphery/AudioManager.h"
#include "game/Periphery/SettingButtonHolder.h"

#include <gtest/gtest.h>
#include <limits>

#include <set>

namespace ww::test {
namespace {

// Runs the whole merge scene on an engine with headless audio and checks it as a player would meet
// it, through pushed input events and ticked frames. A test may first write progress with
// SaveProgress; it then calls Start, which builds the scene and runs it until the HUD buttons are
// up, and only after that looks things up or touches the screen. The store written before Start is
// how a test chooses its board, gold and tutorial state, so the order matters. The lookup helpers
// search the engine on each call and keep no pointers. Screen positions are pixels with y growing
// upward, shared by the input helpers and the layout checks.
class MergeSceneTest : public MergeContentTest {
protected:
    // Progress as an earlier run left it (the tutorial done unless asked otherwise).
    void SaveProgress(std::vector<std::pair<glm::vec2, int>> layout, int gold = 500, int tutorialState = 1) {
        // Each test that skips SaveProgress starts without these keys, which is how the
        // first-start tests get the tutorial and the default gold.
        GameStores::Save().Set(SaveKeys::TutorialState, tutorialState);
        GameStores::Save().Set(SaveKeys::CurrentGold, gold);
        MergableSaves saves;
        for (auto& [id, tier] : layout) saves.Add(id, tier);
        // An empty layout leaves the key unset instead of storing an empty list, so the scene
        // finds no saved board at all.
        if (!layout.empty()) GameStores::Save().Set(SaveKeys::AllMergablesList, saves);
    }

    // Returns once the button canvas is open, so that tests can tap the HUD straight away. The
    // limit of 8 seconds is counted on the engine's clock, which moves by ticks, not on the wall
    // clock.
    void Start() {
        BuildMergeScene(engine(), AppContext{.dataDirectory = Dir(), .headless = true});
        const double until = engine().time().time + 8.0;
        // Ui() is tested first because the UIManager may not exist during the early frames; the
        // search is repeated on each pass until it does.
        while (!(Ui() && Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas)) && engine().time().time < until) {
            engine().Tick(kFrame);
        }
        ASSERT_TRUE(Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas)) << "the HUD never opened";
        Seconds(0.6);  // scale-in tweens of the first tools
    }

    [[nodiscard]] UIManager* Ui() { return engine().FindObjectOfType<UIManager>(true); }
    [[nodiscard]] GridManager* Grid() { return engine().FindObjectOfType<GridManager>(true); }
    [[nodiscard]] MergableManager* Mergables() { return engine().FindObjectOfType<MergableManager>(true); }
    [[nodiscard]] Camera* MainCamera() { return Camera::Main(); }
    // Null stands for both an unknown cell id and a cell with no tool on it, so a null result
    // alone does not show that the cell exists.
    [[nodiscard]] MergableController* ToolOn(float x, float y) {
        GridElement* cell = Grid()->Find({x, y});
        return cell ? cell->mergableController.Get() : nullptr;
    }
    // The id must be one of the board's cells, since the result of Find is used unchecked. The
    // depth of the projected point is dropped.
    [[nodiscard]] glm::vec2 CellScreen(float x, float y) {
        return glm::vec2(MainCamera()->WorldToScreenPoint(Grid()->Find({x, y})->sceneObject().Position()));
    }
    // Press, move over several frames, release: the player's finger.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 8, const std::function<void()>& midway = {}) {
        // Each event gets a tick of its own, so the press, every move and the release are handled
        // in separate frames.
        engine().input().PushDown(from);
        engine().Tick(kFrame);
        for (int i = 1; i <= steps; ++i) {
            // Moves are evenly spaced and the last one has the fraction 1, so the finger is
            // already at `to` before it lifts. With 8 steps the first move covers an eighth of the
            // way.
            engine().input().PushMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            engine().Tick(kFrame);
            // Called after the tick, so the callback sees the scene's answer to the move. With 8
            // steps that is after the 4th move, halfway along. It needs at least 2 steps: with 1,
            // steps / 2 is 0 and the loop starts at 1.
            if (i == steps / 2 && midway) midway();
        }
        engine().input().PushUp(to);
        engine().Tick(kFrame);
    }
    void Tap(glm::vec2 at) {
        engine().input().PushDown(at);
        engine().Tick(kFrame);
        engine().input().PushUp(at);
        engine().Tick(kFrame);
    }
    // A fatal assertion can only stand in a function returning void, and it leaves just this
    // helper, not the test that called it.
    void TapObject(const SceneObject& object) {
        const auto at = UI::ScreenCenterOf(engine(), object);
        ASSERT_TRUE(at.has_value()) << object.Name() << " is not on screen";
        Tap(*at);
    }
    // A fixed-size UI object's rectangle on screen in pixels: x0, y0, x1, y1.
    [[nodiscard]] glm::vec4 ScreenRect(const SceneObject& object) {
        const auto center = UI::ScreenCenterOf(engine(), object);
        EXPECT_TRUE(center.has_value()) << object.Name() << " is not on screen";
        // The function returns a value, so it cannot use a fatal assertion. NaN makes every later
        // greater-than or less-than check fail too, where zeros could let one pass by chance.
        if (!center) return glm::vec4(std::numeric_limits<float>::quiet_NaN());
        const Screen& s = engine().screen();
        const float scale =
            Canvas::ScaleFor({static_cast<float>(s.width), static_cast<float>(s.height)}, {1080.0f, 1920.0f}, 0.5f);
        // Half the size in pixels, laid out on both sides of the centre. At a scale of 0.5, a
        // sizeDelta 200 wide gives 0.5 * 0.5 * 200 = 50 pixels each way. This holds only where
        // sizeDelta is the full size, not for an object stretched by its anchors.
        const glm::vec2 half = 0.5f * scale * object.GetComponent<RectTransform>()->sizeDelta;
        return {center->x - half.x, center->y - half.y, center->x + half.x, center->y + half.y};
    }
};

TEST_F(MergeSceneTest, FirstStartShowsTheHudWithOneToolOfTheFirstTier) {
    Start();
    const std::size_t cells = Grid()->allGrids.Count();
    EXPECT_EQ(cells, 15u);
    // Fatal, because the next line indexes the first element.
    ASSERT_EQ(Mergables()->LiveMergables().size(), 1u);
    EXPECT_EQ(Mergables()->LiveMergables()[0]->Tier(), 1);
    EXPECT_FALSE(Ui()->IsCanvasOpen(CanvasTypes::LoadingCanvas));
    EXPECT_TRUE(Ui()->IsCanvasOpen(CanvasTypes::MoneyCanvas));
    EXPECT_TRUE(Ui()->IsCanvasOpen(CanvasTypes::SettingsCanvas));
    EXPECT_FALSE(Ui()->IsCanvasOpen(CanvasTypes::NextLevelCanvas));
    EXPECT_EQ(Ui()->_goldText->GetText(), "100");
    EXPECT_EQ(Ui()->_dealText->GetText(), "<sprite=0>100");
    EXPECT_TRUE(LevelController::Run().isSpawned);
}

// At launch the loading screen goes on screen before the board is made, and it is the very
// picture the scene's own loading canvas shows once the scene is there.
TEST_F(MergeSceneTest, TheLoadingScreenIsShownBeforeTheBoardAndLooksLikeTheScenesOwn) {
    std::vector<ScreenBatch> shown;
    int shows = 0;
    bool boardThere = false;
    AppContext context{.dataDirectory = Dir(), .headless = true};
    context.showLoadingScreen = [&] {
        ++shows;
        boardThere = engine().FindObjectOfType<GridManager>(true) || engine().FindObjectOfType<UIManager>(true);
        shown = UISystem::BuildBatches(engine());
    };
    BuildMergeScene(engine(), context);
    // Exactly one call also guarantees that `shown` and `boardThere` were really filled in before
    // they are judged.
    ASSERT_EQ(shows, 1);
    EXPECT_FALSE(boardThere);
    EXPECT_EQ(engine().Find("LoadingScreen"), nullptr) << "the stand-in goes once the scene is built";

    // The first frame, with the clock held so that the screen's animations stand at their start.
    engine().time().timeScale = 0.0f;
    engine().Tick(kFrame);
    const std::vector<ScreenBatch> scene = UISystem::BuildBatches(engine());
    // Fatal, as the loop below uses one index for both lists; the vertex counts are checked the
    // same way for the inner loop.
    ASSERT_EQ(shown.size(), scene.size());
    for (std::size_t i = 0; i < scene.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].texture, scene[i].texture) << "the same pictures, made once";
        ASSERT_EQ(shown[i].vertices.size(), scene[i].vertices.size());
        int differing = 0;
        for (std::size_t v = 0; v < scene[i].vertices.size(); ++v) {
            const ScreenVertex& a = shown[i].vertices[v];
            const ScreenVertex& b = scene[i].vertices[v];
            // Adds 1 for a vertex that differs in any of the three values, compared exactly
            // without tolerance. Counting gives one failure per batch instead of one per vertex.
            differing += a.position == b.position && a.uv == b.uv && a.color == b.color ? 0 : 1;
        }
        EXPECT_EQ(differing, 0) << "vertices placed or coloured otherwise";
    }
}

TEST_F(MergeSceneTest, EveryLevelHasABoardOfFifteenCellsWithTheSameIds) {
    Start();
    std::set<std::pair<int, int>> expected;
    // The ids are whole numbers held as floats. They become integer pairs because a glm::vec2 has
    // no ordering for std::set to use.
    for (glm::vec2 id : merge_layout::CellIds()) expected.emplace(static_cast<int>(id.x), static_cast<int>(id.y));
    // The set drops duplicates, so a size of 15 means 15 distinct ids.
    ASSERT_EQ(expected.size(), 15u);
    auto* spawner = engine().FindObjectOfType<GridSpawner>(true);
    ASSERT_TRUE(spawner && spawner->_gridData);
    auto* levels = engine().FindObjectOfType<LevelManager>(true);
    ASSERT_TRUE(levels && levels->_levelData);
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(spawner->_gridData->grids.count(level));
        ASSERT_TRUE(levels->_levelData->levelData.count(level));
        // Placed at y = 40 because the running scene's own board exists at the same time.
        SceneObject* holder = engine().Instantiate(spawner->_gridData->grids.at(level), glm::vec3(0.0f, 40.0f, 0.0f));
        auto* parent = holder->GetComponent<GridParent>();
        ASSERT_NE(parent, nullptr);
        std::set<std::pair<int, int>> ids;
        for (const auto& [id, cell] : parent->allGrids) {
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->gridID, id);
            EXPECT_EQ(cell->gridState, GridState::EMPTY);
            EXPECT_EQ(cell->sceneObject().Layer(), GridElement::kLayer);
            EXPECT_NE(cell->GetComponent<Collider>(), nullptr);
            ids.emplace(static_cast<int>(id.x), static_cast<int>(id.y));
        }
        // Comparing whole sets catches a missing cell as well as an extra one.
        EXPECT_EQ(ids, expected);
        // Removed before the next level's board is made, so the copies do not pile up over the ten
        // rounds.
        engine().Destroy(holder);
    }
}

TEST_F(MergeSceneTest, ToolTemplatesCarryEverythingTheBoardAndStageUse) {
    Start();
    auto* spawner = engine().FindObjectOfType<MergableSpawner>(true);
    ASSERT_TRUE(spawner && spawner->_mergableData);
    // Tier 0 has a template too, so there are 11 of them, although a first start deals tier 1.
    for (int tier = 0; tier <= 10; ++tier) {
        SCOPED_TRACE("tier " + std::to_string(tier));
        ASSERT_TRUE(spawner->_mergableData->mergableItems.count(tier));
        SceneObject* tool =
            engine().Instantiate(spawner->_mergableData->mergableItems.at(tier), glm::vec3(0.0f, 40.0f, 0.0f));
        auto* controller = tool->GetComponent<MergableController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->Tier(), tier);
        EXPECT_NE(controller->OwnCollider(), nullptr);
        EXPECT_NE(tool->GetComponent<MergableMovement>(), nullptr);
        EXPECT_NE(tool->GetComponent<MergableDrop>(), nullptr);
        auto* body = tool->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        // A tool on the board must stay where it is put, so its body starts out neither driven by
        // forces nor pulled by gravity.
        EXPECT_TRUE(body->isKinematic);
        EXPECT_FALSE(body->useGravity);
        ASSERT_TRUE(controller->outline);
        EXPECT_EQ(controller->outline->width, 0.0f);
        ASSERT_TRUE(controller->_chiselMesh);
        EXPECT_EQ(controller->_chiselMesh->LocalScale(), glm::vec3(0.0f)) << "the mesh scales in from nothing";
        ASSERT_TRUE(controller->textObject);
        ASSERT_TRUE(controller->laser);
        EXPECT_FALSE(controller->laser->ActiveSelf());
        EXPECT_TRUE(controller->_spawnFX);
        // Otherwise the effect would go off as soon as a tool is instantiated.
        EXPECT_FALSE(controller->_spawnFX->playOnAwake);
        engine().Destroy(tool);
    }
}

TEST_F(MergeSceneTest, TheHudIsWiredToEveryCanvasAndPicture) {
    Start();
    UIManager* ui = Ui();
    for (CanvasTypes type : kAllCanvasTypes) EXPECT_TRUE(ui->_allCanvases.at(type)) << ToString(type);
    EXPECT_TRUE(ui->dealButton && ui->dropButton && ui->_goldText && ui->_dealText && ui->_chiselText);
    EXPECT_TRUE(ui->_greyDealButton && ui->_greenDealButton && ui->_chiselImage && ui->coinIcon);
    ASSERT_TRUE(ui->_chiselSpriteData);
    for (int tier = 0; tier <= 10; ++tier) EXPECT_TRUE(ui->_chiselSpriteData->Get(tier)) << tier;
    // With nothing saved, the HUD shows the picture and number of tier 1.
    EXPECT_EQ(ui->_chiselImage->sprite.texture, ui->_chiselSpriteData->Get(1).texture);
    EXPECT_EQ(ui->_chiselText->GetText(), "1");
    // The price's <sprite=0> is the coin.
    EXPECT_NE(ui->_dealText->spriteAtlas.Get(0), nullptr);

    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    // Walks the enum by number, which relies on its values running from 0 to kAudioEnumCount - 1
    // without gaps.
    for (int i = 0; i < AudioManager::kAudioEnumCount; ++i) {
        const auto sound = static_cast<AudioManager::AudioEnums>(i);
        ASSERT_TRUE(audio->_clips.count(sound)) << ToString(sound);
        EXPECT_FALSE(audio->_clips.at(sound)->Samples().empty());
    }
    ASSERT_TRUE(audio->SFXSource && audio->CarveSource);
    EXPECT_TRUE(audio->CarveSource->loop);
    EXPECT_EQ(audio->CarveSource->clip, audio->_clips.at(AudioManager::AudioEnums::Carve));
}

TEST_F(MergeSceneTest, TheBoardFitsBetweenTheTopBarAndTheButtons) {
    SaveProgress({});  // past the tutorial, which keeps Deal hidden until its second step
    Start();
    const Screen& screen = engine().screen();
    const glm::vec4 deal = ScreenRect(*Ui()->DealButtonObject());
    const glm::vec4 gold = ScreenRect(*engine().Find("GoldPill"));
    for (glm::vec2 id : merge_layout::CellIds()) {
        SCOPED_TRACE("cell " + std::to_string(id.x) + "," + std::to_string(id.y));
        GridElement* cell = Grid()->Find(id);
        const glm::vec3 c = cell->sceneObject().Position();
        // Half a cell to either side along world x only. The minimum and maximum below make the
        // checks independent of which end lands further left or lower on screen.
        const glm::vec3 pitch(0.5f * merge_layout::kCellPitch, 0.0f);
        const glm::vec3 lo = MainCamera()->WorldToScreenPoint(c - pitch);
        const glm::vec3 hi = MainCamera()->WorldToScreenPoint(c + pitch);
        EXPECT_GT(std::min(lo.x, hi.x), 0.0f);
        EXPECT_LT(std::max(lo.x, hi.x), static_cast<float>(screen.width));
        // The w of the rectangle is the button's top edge, and the y of the gold display is its
        // bottom edge; the cells must lie strictly between them.
        EXPECT_GT(std::min(lo.y, hi.y), deal.w) << "under the Deal button";
        EXPECT_LT(std::max(lo.y, hi.y), gold.y) << "under the gold display";
    }
    // Screen left is the column id 0.
    EXPECT_LT(CellScreen(0, 2).x, CellScreen(2, 2).x);
    // Row 0 is the lowest on screen, nearest the buttons.
    EXPECT_LT(CellScreen(1, 0).y, CellScreen(1, 4).y);
}

TEST_F(MergeSceneTest, DraggingOneToolOntoItsTwinMergesThem) {
    // Two twins side by side and a tier-3 tool far from the drag, which must come through
    // untouched.
    SaveProgress({{{0.0f, 0.0f}, 1}, {{1.0f, 0.0f}, 1}, {{2.0f, 4.0f}, 3}});
    Start();
    ASSERT_NE(ToolOn(0, 0), nullptr);
    ASSERT_NE(ToolOn(1, 0), nullptr);
    Tap(glm::vec2(270.0f, 480.0f));  // the first press of a run is what enables dragging
    ASSERT_TRUE(MergableMovement::Run().canTouch);

    // Kept before the drag because the cell no longer leads to this tool after the merge. It is
    // used only midway, while the tool is still held.
    MergableController* dragged = ToolOn(0, 0);
    float heldZ = 0.0f;
    bool laserShown = false;
    Drag(CellScreen(0, 0), CellScreen(1, 0), 8, [&] {
        heldZ = dragged->sceneObject().Position().z;
        laserShown = dragged->laser->ActiveSelf();
    });
    EXPECT_FLOAT_EQ(heldZ, -2.0f) << "a held tool is lifted in front of the board";
    EXPECT_TRUE(laserShown);
    // Gives the merge time to finish before the board is read.
    Seconds(1.5);
    ASSERT_NE(ToolOn(1, 0), nullptr);
    EXPECT_EQ(ToolOn(1, 0)->Tier(), 2);
    EXPECT_EQ(ToolOn(0, 0), nullptr);
    // Three tools less the two merged, plus the new one, makes 2.
    EXPECT_EQ(Mergables()->LiveMergables().size(), 2u);
    // The tier-3 tool loaded from the save does not raise this value to 3.
    EXPECT_EQ(LevelManager::Run().MergableLevel, 2);
}

TEST_F(MergeSceneTest, DealIsBoughtByTappingItsButtonOnScreen) {
    SaveProgress({{{1.0f, 2.0f}, 1}}, 250);
    Start();
    TapObject(*Ui()->DealButtonObject());
    // Checked without waiting: the purchase has to be complete within the two ticks of the tap.
    EXPECT_EQ(Mergables()->LiveMergables().size(), 2u);
    // 250 gold less the first price of 100 leaves 150, and the next price goes up to 110.
    EXPECT_EQ(GoldManager::Run().currentGold, 150);
    EXPECT_EQ(Ui()->_dealText->GetText(), "<sprite=0>110");
    EXPECT_EQ(audio_.Count(AudioEventKind::OneShot, "Pop"), 1);
}

TEST_F(MergeSceneTest, SettingsTogglesSwitchSoundAndVibration) {
    SaveProgress({{{1.0f, 2.0f}, 1}});
    Start();
    SceneObject* settings = engine().Find("SettingsButton");
    ASSERT_NE(settings, nullptr);
    TapObject(*settings);
    // Lets the panel finish opening, so the toggles are in place to be found and tapped.
    Seconds(0.4);
    SceneObject* sound = engine().Find("Sound");
    SceneObject* vibration = engine().Find("Vibration");
    ASSERT_TRUE(sound && vibration);
    TapObject(*sound);
    // The flag reads the opposite way to its name: 1 is off and 0 is on.
    EXPECT_EQ(AudioManager::SoundOnOffCheck(), 1);
    EXPECT_FALSE(engine().Find("SoundOn"));
    TapObject(*vibration);
    EXPECT_EQ(AudioManager::VibroOnOffCheck(), 1);
    TapObject(*sound);
    EXPECT_EQ(AudioManager::SoundOnOffCheck(), 0);
    EXPECT_TRUE(engine().Find("SoundOn"));
    // Closed again, the toggles are out of the way: a tap where one was changes nothing.
    const glm::vec2 where = *UI::ScreenCenterOf(engine(), *sound);
    TapObject(*settings);
    Seconds(0.4);
    Tap(where);
    // A tap that still reached the toggle would have turned this into 1.
    EXPECT_EQ(AudioManager::SoundOnOffCheck(), 0);
}

TEST_F(MergeSceneTest, ContinueStartsTheNextLevelOnceHoweverOftenItIsPressed) {
    SaveProgress({{{0.0f, 0.0f}, 1}, {{1.0f, 0.0f}, 2}});
    Start();
    // As the level-end sequence leaves the HUD: buttons away, the next-level panel up.
    EventManager::Bus().CanvasSetter(CanvasTypes::ButtonCanvas, false);
    // The bus only announces the change; the frames that follow let the HUD settle before the
    // button is looked up.
    EventManager::Bus().CanvasSetter(CanvasTypes::NextLevelCanvas, true);
    Frames(2);
    SceneObject* next = engine().Find("ContinueButton");
    ASSERT_NE(next, nullptr);
    TapObject(*next);
    EXPECT_FALSE(Ui()->IsCanvasOpen(CanvasTypes::NextLevelCanvas));
    EXPECT_EQ(LevelManager::Run().CurrentLevel, 2);
    // Calls the button directly, because its panel is already closed and a tap on the screen would
    // not get to it.
    next->GetComponent<Button>()->Click();  // a second press while the level is torn down
    const double until = engine().time().time + 8.0;
    while (!Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas) && engine().time().time < until) engine().Tick(kFrame);
    Seconds(0.5);
    // A second press that counted would have made this 3.
    EXPECT_EQ(LevelManager::Run().CurrentLevel, 2);
    EXPECT_EQ(Ui()->_chiselText->GetText(), "2");
    // The tier-1 tool of the finished level is gone; the tier-2 one is rebuilt on the new board.
    ASSERT_EQ(Mergables()->LiveMergables().size(), 1u);
    // The surviving tool keeps the cell id it had on the old board.
    EXPECT_EQ(ToolOn(1, 0)->Tier(), 2);
    EXPECT_EQ(analytics->Of("LevelComplete").size(), 1u);
}

TEST_F(MergeSceneTest, DropHidesTheBoardAndTheCameraGoesDownToTheLog) {
    SaveProgress({{{0.0f, 0.0f}, 1}, {{2.0f, 3.0f}, 2}});
    Start();
    TapObject(*Ui()->DropButtonObject());
    // Checked straight after the tap, so the board has to disappear at once and not when the
    // camera arrives.
    EXPECT_EQ(engine().FindObjectOfType<GridParent>(), nullptr);
    Seconds(1.5);
    // By now the camera's move must have ended, as the tolerance is only a thousandth of a unit.
    EXPECT_NEAR(MainCamera()->sceneObject().Position().y, -4.0f, 1e-3f);
    // The released tools fall and come to rest on the log, in view of the stage camera.
    Seconds(2.0);
    // By this point 3.5 seconds have passed since the tap. Only the height on screen is checked,
    // not how far a tool has rolled sideways.
    for (MergableController* tool : Mergables()->LiveMergables()) {
        const glm::vec3 p = MainCamera()->WorldToScreenPoint(tool->sceneObject().Position());
        EXPECT_GT(p.y, 0.0f);
        EXPECT_LT(p.y, static_cast<float>(engine().screen().height));
    }
}

}  // namespace
}  // namespace ww::test
