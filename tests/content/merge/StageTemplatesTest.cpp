// The stages as the game builds them: every level's log, clamps, pieces and skins line up, the
// levels grow harder, and in the real scene a drop under each of the three columns finishes
// level 1.

#include "content/MergeContentFixture.h"
#include "content/MergeScene.h"
#include "content/Scenes.h"
#include "content/merge/MergeArt.h"
#include "content/merge/StageTemplates.h"

#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UISystem.h"
#include "game/CarvingStage/CarvePiece.h"
#include "game/CarvingStage/CarvePieceController.h"
#include "game/CarvingStage/ClampElement.h"
#include "game/CarvingStage/ClampElementController.h"
#include "game/CarvingStage/LevelController.h"
#include "game/CarvingStage/MergableDrop.h"
#include "game/CarvingStage/PeelController.h"
#include "game/CarvingStage/PeelElement.h"
#include "game/CarvingStage/StageController.h"
#include "game/CarvingStage/Wood.h"
#include "game/Foundation/SaveKeys.h"
#include "game/MergeBoard/GoldManager.h"
#include "game/MergeBoard/GridManager.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/MergableController.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/MergeBoard/UIManager.h"

#include <gtest/gtest.h>

namespace ww::test {
namespace {

class StageTemplatesTest : public MergeContentTest {
protected:
    [[nodiscard]] UIManager* Ui() { return engine().FindObjectOfType<UIManager>(true); }
};

TEST_F(StageTemplatesTest, EveryLevelsSectionsLineUpAndLevelsGrowHarder) {
    const std::shared_ptr<const MergeArt> art = BuildMergeArt();
    // The art is built once and shared by all ten stages. The two starting values below let level
    // 1 pass with any section count and any scale up to 1.
    int lastSections = 0;
    float lastMinScale = 1.0f;
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(level);
        // The run's level is set before the stage is made and instantiated, so code that reads it
        // sees the level under test.
        LevelManager::Run().CurrentLevel = level;
        const LevelStage stage = MakeStage(level, art);
        SceneObject* root = engine().Instantiate(stage.stage, stage.position);
        ASSERT_NE(root->GetComponent<LevelController>(), nullptr);
        const Wood* wood = root->GetComponent<Wood>();
        const auto* clamps = root->GetComponentInChildren<ClampElementController>();
        const auto* pieces = root->GetComponentInChildren<CarvePieceController>();
        const auto* peels = root->GetComponentInChildren<PeelController>();
        const StageTuning tuning = StageTuningFor(level);
        // The lists are matched by index: entry i of each belongs to section i. A list of another
        // length would leave a section without its clamp, piece, peel or bark.
        const auto n = static_cast<std::size_t>(tuning.sections);
        ASSERT_EQ(clamps->clampElements.size(), n);
        EXPECT_EQ(pieces->pieces.size(), n);
        EXPECT_EQ(peels->peelElements.size(), n);
        EXPECT_EQ(peels->peelCurveElements.size(), n);
        EXPECT_EQ(wood->barks.size(), n);
        EXPECT_EQ(wood->woodColliders.size(), n);
        EXPECT_EQ(wood->barkSave.Count(), n);
        int corners = 0;
        int ends = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const ClampElement* clamp = clamps->clampElements[i].Get();
            const CarvePiece* piece = pieces->pieces[i].Get();
            // The place among the siblings must equal the place in the list, so a section has the
            // same number whether it is found through the hierarchy or through the controller.
            EXPECT_EQ(clamp->sceneObject().SiblingIndex(), static_cast<int>(i));
            EXPECT_EQ(piece->sceneObject().SiblingIndex(), static_cast<int>(i));
            EXPECT_EQ(clamp->_peelElement.Get(), peels->peelElements[i].Get());
            EXPECT_NEAR(clamp->sceneObject().Position().x, piece->sceneObject().Position().x, 1e-4f);
            EXPECT_FLOAT_EQ(piece->minScale, tuning.minScale);
            corners += clamp->isCorner ? 1 : 0;
            ends += piece->isCorner ? 1 : 0;
        }
        // Two clamps are corners at every level, while the corner pieces grow with the tuning:
        // endPieces of 2 asks for 4 of them.
        EXPECT_EQ(corners, 2);
        EXPECT_EQ(ends, 2 * tuning.endPieces);
        // The log: 19 blend shapes, those of the level's sections carve, the rest are still.
        const Mesh& mesh = *wood->skinnedMeshRenderer->mesh;
        ASSERT_EQ(mesh.BlendShapeCount(), Wood::kSections);
        for (int s = 0; s < Wood::kSections; ++s) {
            float moved = 0.0f;
            // A shape is judged by its longest vertex offset. Zero for the shapes past the level's
            // sections means that a weight set on them by mistake would move nothing.
            for (const glm::vec3& d : mesh.GetBlendShape(s).deltaPositions) moved = std::max(moved, glm::length(d));
            if (s < tuning.sections) {
                EXPECT_GT(moved, 0.2f) << "shape " << s;
            } else {
                EXPECT_EQ(moved, 0.0f) << "shape " << s;
            }
        }
        // Carved all the way, a section's surface comes in by the carve depth.
        SkinnedMeshRenderer& core = *wood->skinnedMeshRenderer.Get();
        // The index skips the end pieces of one side and one section more. With one end piece a
        // side and five sections it is 2, the middle of 0 to 4.
        core.SetBlendShapeWeight(tuning.endPieces + 1, 100.0f);
        float narrowest = 10.0f;
        // DrawnMesh holds the positions with the blend weights applied; the shared mesh would
        // still show the uncut log. The radius is the distance from the x axis. Vertices nearer
        // than 0.5 get 10 added and so drop out: 0.3 becomes 10.3, while 0.65 stays. If no vertex
        // qualifies, the starting 10 remains and the check fails.
        for (const glm::vec3& p : core.DrawnMesh()->Positions()) {
            if (std::abs(p.x) < 0.05f)
                narrowest = std::min(narrowest, glm::length(glm::vec2(p.y, p.z)) +
                                                    (glm::length(glm::vec2(p.y, p.z)) < 0.5f ? 10.0f : 0.0f));
        }
        EXPECT_LT(narrowest, 0.7f) << "the middle section is carved in";
        // No surface of the log reaches across sections (it would hide the grooves under it).
        const Mesh& drawn = *core.DrawnMesh();
        float longest = 0.0f;
        // Three indices make a triangle, and its reach is the spread of its corners along x:
        // corners at 0.1, 0.2 and 0.5 give 0.4, which still passes.
        for (std::size_t t = 0; t + 2 < drawn.Triangles().size(); t += 3) {
            float lo = 1e9f, hi = -1e9f;
            for (std::size_t k = 0; k < 3; ++k) {
                const float x = drawn.Positions()[drawn.Triangles()[t + k]].x;
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
            longest = std::max(longest, hi - lo);
        }
        EXPECT_LT(longest, 0.5f);
        // Neighbouring levels may be equal; only the last level has to be strictly harder than the
        // first, which is checked after the loop.
        EXPECT_GE(tuning.sections, lastSections);
        EXPECT_LE(tuning.minScale, lastMinScale);
        lastSections = tuning.sections;
        lastMinScale = tuning.minScale;
        // The stage goes before the next one is made, so two stages do not stand in the same
        // place.
        engine().Destroy(root);
    }
    EXPECT_GT(lastSections, StageTuningFor(1).sections);
    // No tool outruns a piece: one step of the fastest tier at level 1 is shorter than the
    // distance a piece's lower face retreats when it thins.
    const float retreat = ClampElement::kThinningPerEntry * (stage_layout::kPiecePivotHeight + 1.08f);
    // The factor 0.02 is the length of one step in seconds: a tool moving at 5 covers 0.1 in it,
    // which passes only if the retreat is more than 0.1.
    for (int tier = 1; tier <= 9; ++tier) EXPECT_LT(ToolStageTuning(tier).fallSpeed * 0.02f, retreat) << tier;
    EXPECT_LT(lastMinScale, StageTuningFor(1).minScale);
}

// The physics as built: one tool under each column, dropped in turn, finishes level 1 and opens
// the next-level panel; each drop pays gold and brings the tool back.
TEST_F(StageTemplatesTest, ADropUnderEachColumnFinishesLevelOne) {
    // The save is filled before the scene is built. Gold starts at 0 to match the local balance
    // below, so the first drop too must pay something.
    GameStores::Save().Set(SaveKeys::TutorialState, 1);
    GameStores::Save().Set(SaveKeys::CurrentGold, 0);
    GameStores::Save().Set(SaveKeys::AllMergablesList, MergableSaves{{{0.0f, 2.0f}, 1}});
    BuildMergeScene(engine(), AppContext{.dataDirectory = Dir(), .headless = true});
    // Ticks until the condition holds or the engine time runs out. The condition is tested once
    // more at the end, so one met on the very last tick still counts, and false means a timeout.
    const auto runUntil = [&](const std::function<bool()>& done, double seconds) {
        const double until = engine().time().time + seconds;
        while (!done() && engine().time().time < until) engine().Tick(kFrame);
        return done();
    };
    ASSERT_TRUE(runUntil([&] { return Ui() && Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas); }, 8.0));
    // The same controller is asked again after the loop: completion builds up over the three
    // drops, so what the earlier ones finished has to last.
    auto* clamps = engine().FindObjectOfType<ClampElementController>();
    MergableManager* mergables = engine().FindObjectOfType<MergableManager>(true);
    GridManager* grid = engine().FindObjectOfType<GridManager>(true);
    int gold = 0;
    for (float column : {0.0f, 1.0f, 2.0f}) {
        SCOPED_TRACE(column);
        // Put the one tool on this column (as a drag would: the layout follows).
        mergables->ClearAll();
        // The list is replaced after ClearAll, so the clearing cannot touch the new entry, and it
        // is written out before the spawn is asked for.
        mergables->allMergableSaves = MergableSaves{{{column, 2.0f}, 1}};
        mergables->WriteSaves();
        // Each cell is emptied and lets go of its old tool before the spawn, or the grid would
        // still count places as taken by tools that are gone.
        for (const auto& [id, cell] : grid->allGrids) {
            if (GridElement* c = cell.Get()) {
                c->gridState = GridState::EMPTY;
                c->mergableController.Reset();
            }
        }
        EventManager::Bus().SavedMergablesSpawn(0.0f);
        Seconds(0.5);
        // Exactly one tool may live here; a second would be left over from the previous column and
        // could cut as well.
        ASSERT_EQ(mergables->LiveMergables().size(), 1u);
        Ui()->DropHandler();
        // A drop is over when onlyOnce is set and nothing is returning. The condition is tested
        // before the first tick, so DropHandler has to change one of the two at once for the wait
        // to last.
        ASSERT_TRUE(runUntil([&] { return StageController::Run().onlyOnce && !StageController::IsReturning(); }, 15.0));
        EXPECT_GT(GoldManager::Run().currentGold, gold) << "the drop paid";
        // The balance is carried over, so each column must pay by itself and cannot pass on the
        // gold of an earlier one.
        gold = GoldManager::Run().currentGold;
    }
    EXPECT_TRUE(clamps->AllCompletedCheck());
    // The cut sections are carved into the log.
    SkinnedMeshRenderer* core = engine().FindObjectOfType<Wood>()->skinnedMeshRenderer.Get();
    // Weights run to 100, so above 50 the third section is more than half carved. The bounds below
    // are wider than in the test of the full weight for the same reason.
    EXPECT_GT(core->GetBlendShapeWeight(2), 50.0f);
    float narrowest = 10.0f;
    for (const glm::vec3& p : core->DrawnMesh()->Positions()) {
        const float r = glm::length(glm::vec2(p.y, p.z));
        if (std::abs(p.x) < 0.1f && r > 0.3f) narrowest = std::min(narrowest, r);
    }
    EXPECT_LT(narrowest, 0.8f);
    // The panel may open some time after the last drop has ended, hence the wait. The button
    // canvas must have closed by the time it is open.
    ASSERT_TRUE(runUntil([&] { return Ui()->IsCanvasOpen(CanvasTypes::NextLevelCanvas); }, 4.0));
    EXPECT_FALSE(Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas));
}

}  // namespace
}  // namespace ww::test
