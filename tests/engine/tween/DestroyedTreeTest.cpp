// Destroying a scene object ends, at once and without a callback, every tween and sequence that
// acts on it or on anything below it, and every tween keyed by its identity.

#include "engine/tween/TweenFixture.h"

namespace ww::test {
namespace {

using DestroyedTree = TweenFixture;

TEST_F(DestroyedTree, EndlessSpinsSlidesAndSequencesBelowADestroyedRootGoWithIt) {
    SceneObject* stage = Make("stage");
    SceneObject* log = Make("log", stage);
    SceneObject* piece = Make("piece", Make("pieces", stage));
    SceneObject* elsewhere = Make("elsewhere");
    int calls = 0;
    const auto count = [&calls] { ++calls; };

    Tweens::RotateLocal(log, glm::vec3(360.0f, 0.0f, 0.0f), 1.0f, RotateMode::Beyond360,
                        {.loops = -1, .onUpdate = count});
    Tweens::MoveX(piece, 10.0f, 2.0f, {.onComplete = count});
    Tweens::Sequence(piece).AppendInterval(0.5f).AppendCallback(count);
    // A value tween with no target of its own, keyed by the stage's identity.
    Tweens::Value(nullptr, 0.0f, 1.0f, 1.0f, [&calls](float) { ++calls; }, {.loops = -1, .tag = TweenKey::Of(stage)});
    auto survivor = Tweens::MoveX(elsewhere, 1.0f, 5.0f);
    Frames(2);
    const int before = calls;
    EXPECT_EQ(tweens.ActiveCount(), 5);

    engine.Destroy(stage);
    EXPECT_EQ(tweens.ActiveCount(), 1) << "gone at once, not at the next update";
    EXPECT_TRUE(survivor.IsActive());
    Frames(30);
    EXPECT_EQ(calls, before) << "nothing calls back into the destroyed stage";
}

TEST_F(DestroyedTree, ADestroyFromInsideAFrameEndsTheTweensAtTheEndOfThatFrame) {
    SceneObject* stage = Make("stage");
    SceneObject* log = Make("log", stage);
    int spins = 0;
    Tweens::RotateLocal(log, glm::vec3(360.0f, 0.0f, 0.0f), 1.0f, RotateMode::Beyond360,
                        {.loops = -1, .onUpdate = [&spins] { ++spins; }});
    Tweens::Sequence().AppendInterval(0.15f).AppendCallback([this, stage] { engine.Destroy(stage); });
    Frames(5);
    EXPECT_EQ(tweens.ActiveCount(), 0);
    const int after = spins;
    Frames(5);
    EXPECT_EQ(spins, after);
}

}  // namespace
}  // namespace ww::test
