// The stage's small effects: the coin's flight, the aiming line, blade fragments and the
// camera's moves.

#include "game/CarvingStage/CarvingFixture.h"

#include "engine/anim/Animator.h"
#include "engine/core/Camera.h"
#include "engine/render/LineRenderer.h"
#include "game/CarvingStage/BarkRotate.h"
#include "game/CarvingStage/BladeFracturesController.h"
#include "game/CarvingStage/CameraController.h"
#include "game/CarvingStage/Laser.h"
#include "game/CarvingStage/LevelController.h"
#include "game/CarvingStage/Wood.h"
#include "game/Foundation/EventManager.h"
#include "game/MergeBoard/UIManager.h"

namespace ww::test {
namespace {

class StageEffectsTest : public CarvingTest {};

// A payout of 2.5 shows 2.5; the coin sinks 2 or 3 units in 0.4 s, flies to the icon in 0.5 s,
// makes the icon play "Scale" and is gone.
TEST_F(StageEffectsTest, TheCoinSinksThenFliesToTheIconAndBouncesIt) {
    // No transition here uses up "Scale", so once the coin sets the trigger it stays set and the
    // test can read it some frames later.
    auto controller = std::make_shared<AnimatorController>();
    controller->AddTrigger("Scale");
    controller->AddState({.name = "Idle"});
    auto* ui = engine().CreateObject("HUD")->AddComponent<UIManager>();
    SceneObject* icon = engine().CreateObject("CoinIcon");
    icon->SetPosition(glm::vec3(3.0f, 6.0f, 0.0f));
    auto* iconAnimator = icon->AddComponent<Animator>(controller);
    ui->coinIcon = icon;

    Template tpl{.name = "Coin", .build = [](SceneObject& coin) {
                     auto* effect = coin.AddComponent<CoinEffect>();
                     // The flight is measured on this child and not on the coin object, so the
                     // build step has to attach it before CoinMotion runs.
                     effect->_holder = coin.engine().CreateObject("Holder", &coin);
                     effect->ease = Ease::Linear;
                 }};
    SceneObject* coin = engine().Instantiate(tpl, glm::vec3(0.0f, 1.0f, 0.0f));
    auto* effect = coin->GetComponent<CoinEffect>();
    const Handle<SceneObject> alive(coin);
    effect->CoinMotion(2.5f);
    EXPECT_EQ(effect->ShownText(), "2.5");
    // The target takes x and y from the icon but not its depth: the icon sits at z 0 and the coin
    // aims for z 0.5.
    EXPECT_EQ(effect->Target(), glm::vec3(3.0f, 6.0f, 0.5f));
    Seconds(0.4);
    // The coin was placed at height 1, so a holder at -1 has sunk 2 and one at -2 has sunk 3.
    // Either depth is accepted.
    const float sunk = 1.0f - effect->_holder->Position().y;
    EXPECT_TRUE(std::abs(sunk - 2.0f) < 1e-3f || std::abs(sunk - 3.0f) < 1e-3f) << sunk;
    // This makes 0.85 s since the payout, just short of the 0.4 + 0.5 s the coin lives, so the
    // icon must not have reacted yet. The next 0.1 s carries the clock past 0.9.
    Seconds(0.45);
    ASSERT_TRUE(alive);
    EXPECT_FALSE(iconAnimator->GetTrigger("Scale"));
    Seconds(0.1);
    EXPECT_FALSE(alive) << "gone 0.9 s after the payout";
    EXPECT_TRUE(iconAnimator->GetTrigger("Scale"));
    EXPECT_EQ(CoinEffect::FormatAmount(3.0f), "3");
}

// The aiming line ends at what it meets, pulled 0.2 inward past |x| 4.15, or 25 units up.
TEST_F(StageEffectsTest, TheAimingLineEndsAtWhatItMeets) {
    struct Case {
        float x;
        bool hit;
        float endX;
        float endY;
    };
    // A catcher centred at height 3 stops the line at 2.9. At x 5 the end moves 0.2 towards the
    // middle, to 4.8, and at -5 to -4.8, while x 0 is inside 4.15 and stays put. With nothing to
    // meet, the end is 0 + 25.
    for (const Case& c : {Case{5.0f, true, 4.8f, 2.9f}, Case{-5.0f, true, -4.8f, 2.9f}, Case{0.0f, true, 0.0f, 2.9f},
                          Case{1.0f, false, 1.0f, 25.0f}}) {
        SCOPED_TRACE(c.x);
        Restart();
        if (c.hit) MakeCatcher({c.x, 3.0f, 0.0f});
        SceneObject* line = engine().CreateObject("Laser");
        line->SetPosition(glm::vec3(c.x, 0.0f, 0.0f));
        line->AddComponent<LineRenderer>();
        auto* laser = line->AddComponent<Laser>();
        // The mask holds one bit per layer, so the layer index is shifted into place and not
        // assigned directly.
        laser->_layerMask = 1u << kClampTestLayer;
        Step(2);
        const LineRenderer* renderer = line->GetComponent<LineRenderer>();
        EXPECT_TRUE(renderer->useWorldSpace);
        EXPECT_EQ(renderer->GetPosition(0), glm::vec3(c.x, 0.0f, 0.0f));
        EXPECT_NEAR(renderer->GetPosition(1).x, c.endX, 1e-4f);
        EXPECT_NEAR(renderer->GetPosition(1).y, c.endY, 1e-4f);
    }
}

// With two fragments only the first is ever thrown; with one, none.
TEST_F(StageEffectsTest, TheLastFragmentIsNeverThrown) {
    auto* fractures = engine().CreateObject("Blade")->AddComponent<BladeFracturesController>();
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 2; ++i) {
        SceneObject* f = engine().CreateObject("Fracture" + std::to_string(i), &fractures->sceneObject());
        // Fragments start hidden, so an active one afterwards can only be one that was thrown.
        f->SetActive(false);
        bodies.push_back(f->AddComponent<Rigidbody>());
        fractures->fractures.emplace_back(bodies.back());
    }
    // One call could return 0 by luck if the pick varies. If both fragments could be picked
    // evenly, fifty zeros in a row would be all but impossible. It also shows that a fragment
    // already thrown may be picked again.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(fractures->PickOneAndThrow(glm::vec3(0.0f)), 0);
    EXPECT_TRUE(bodies[0]->sceneObject().ActiveSelf());
    EXPECT_FALSE(bodies[1]->sceneObject().ActiveSelf());
    fractures->fractures.pop_back();
    // The one fragment left is also the last, so there is nothing to pick and the result is -1
    // instead of an index.
    EXPECT_EQ(fractures->PickOneAndThrow(glm::vec3(0.0f)), -1);
}

// The camera goes down to -4 (lens 0.3) and back up (lens 0.96); a move begun before the last
// one ended starts from wherever the camera is and is not fought by the old one.
TEST_F(StageEffectsTest, CameraMovesStartFromWhereTheCameraIs) {
    SceneObject* eye = engine().CreateObject("Main Camera");
    eye->SetPosition(glm::vec3(0.0f, 0.6f, -12.0f));
    auto* main = eye->AddComponent<Camera>();
    auto* target = engine().CreateObject("Target")->AddComponent<Camera>();
    target->isMain = false;
    SceneObject* holder = engine().CreateObject("CameraController");
    // The holder stays inactive while both cameras are assigned, so the controller wakes with them
    // in place. It takes its resting height, 0.6, from the main camera at that moment, and the
    // move up later returns there.
    holder->SetActive(false);
    auto* cameras = holder->AddComponent<CameraController>();
    cameras->_mainCamera = main;
    cameras->_targetMeshCamera = target;
    holder->SetActive(true);
    EXPECT_FLOAT_EQ(cameras->_mainCameraFirstY, 0.6f);

    cameras->ShiftCameraDown();
    Seconds(0.1);
    EXPECT_FLOAT_EQ(eye->Position().y, 0.6f) << "the move down waits 0.15 s";
    // Now 0.5 s have passed, 0.35 s of them in motion after the wait, which leaves the camera
    // strictly between its two ends.
    Seconds(0.4);
    const float midway = eye->Position().y;
    EXPECT_LT(midway, 0.6f);
    EXPECT_GT(midway, -4.0f);
    // The move down is still running here. If it went on beside the new one, the camera would be
    // pulled away from 0.6 and the check below would fail.
    cameras->ShiftCameraUp();
    Seconds(0.8);
    EXPECT_NEAR(eye->Position().y, 0.6f, 1e-4f);
    EXPECT_NEAR(target->lensShift.y, 0.96f, 1e-4f);
    cameras->ShiftCameraDown();
    Seconds(1.0);
    EXPECT_NEAR(eye->Position().y, -4.0f, 1e-4f);
    EXPECT_NEAR(target->lensShift.y, 0.3f, 1e-4f);
}

}  // namespace
}  // namespace ww::test

namespace ww::test {
namespace {

// The level end runs once: it stops the spins tagged with the level (the log's) and the bark's,
// shows the confetti and the finished piece, and opens the next-level panel 2.7 s later.
TEST_F(StageEffectsTest, TheLevelEndRunsOnceAndStopsTheStagesSpins) {
    auto reveal = std::make_shared<AnimatorController>();
    reveal->AddTrigger("Trigger");
    reveal->AddState({.name = "Hidden"});
    int panels = 0;
    // The handler writes to a local counter by reference, so it must leave the bus before this
    // test returns.
    const auto token = EventManager::Bus().CanvasSetter.Add([&panels](CanvasTypes type, bool open) {
        if (type == CanvasTypes::NextLevelCanvas && open) ++panels;
    });
    Template tpl{.name = "Stage", .build = [&](SceneObject& root) {
                     Engine& e = root.engine();
                     auto* level = root.AddComponent<LevelController>();
                     SceneObject* confetti = e.CreateObject("Confetti", &root);
                     confetti->SetActive(false);
                     level->_confettis.emplace_back(confetti);
                     level->_fakeMesh = e.CreateObject("Fake", &root)->AddComponent<Animator>(reveal);
                     level->_fakeSprite = e.CreateObject("Target", &root);
                     level->_rotate = e.CreateObject("Bark", &root)->AddComponent<BarkRotate>();
                     auto* wood = root.AddComponent<Wood>();
                     wood->woodTransform = e.CreateObject("Log", &root);
                 }};
    SceneObject* stage = engine().Instantiate(tpl, glm::vec3(0.0f));
    auto* level = stage->GetComponent<LevelController>();
    // The spins start in the first frames. Checking that both run now gives meaning to the later
    // checks that they have stopped.
    Step(2);
    TweenSystem& tweens = TweenSystem::Of(engine());
    EXPECT_TRUE(tweens.IsTweening(stage->Find("Log")));
    EXPECT_TRUE(tweens.IsTweening(stage->Find("Bark")));

    level->StageCompleted();
    // The second call comes in the same frame, before any delayed part of the first has run, so
    // the guard must already be set by the first call.
    level->StageCompleted();
    EXPECT_FALSE(stage->Find("Target")->ActiveSelf());
    // The bark's spin and the target card are checked with no frame in between: both must change
    // within the call itself. The log, the confetti and the sound are given 0.25 s.
    EXPECT_FALSE(tweens.IsTweening(stage->Find("Bark")));
    Seconds(0.25);
    EXPECT_FALSE(tweens.IsTweening(stage->Find("Log"))) << "the log stops with the level";
    EXPECT_TRUE(stage->Find("Confetti")->ActiveSelf());
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::LevelEnd), 1);
    // The clock stands at 2.65 s, just before the panel is due at 2.7, and the next 0.2 s takes it
    // to 2.85.
    Seconds(2.4);
    EXPECT_EQ(panels, 0);
    Seconds(0.2);
    EXPECT_EQ(panels, 1);
    // The long wait would let a second panel or sound, queued by the repeated call, show up in the
    // counts.
    Seconds(3.0);
    EXPECT_EQ(panels, 1) << "once per level";
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::LevelEnd), 1);
    EventManager::Bus().CanvasSetter.Remove(token);
}

}  // namespace
}  // namespace ww::test
