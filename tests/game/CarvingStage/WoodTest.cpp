// The log: carving weights, knocked-off bark, collider segments, and the carve state on the
// device, which belongs to the level it was saved in.

#include "engine/store/AtomicFile.h"
#include "game/CarvingStage/CarvingFixture.h"

#include "engine/render/SkinnedMeshRenderer.h"
#include "game/CarvingStage/Wood.h"
#include "game/CarvingStage/WoodColl.h"
#include "game/Foundation/GameStores.h"
#include "game/Foundation/SaveKeys.h"

namespace ww::test {
namespace {

class WoodTest : public CarvingTest {
protected:
    // A log of `sections` sections (a bark and a segment "Seg" each) on the root of its level.
    Wood* MakeLog(int sections = 3) {
        Template tpl{.name = "Level", .build = [sections](SceneObject& root) {
                         Engine& e = root.engine();
                         auto* wood = root.AddComponent<Wood>();
                         SceneObject* log = e.CreateObject("Log", &root);
                         wood->woodTransform = log;
                         wood->skinnedMeshRenderer = log->AddComponent<SkinnedMeshRenderer>();
                         for (int i = 0; i < sections; ++i) {
                             wood->barks.emplace_back(e.CreateObject("Bark" + std::to_string(i), log));
                             wood->barkSave.Set(i, false);
                             SceneObject* seg = e.CreateObject("Seg", log);
                             seg->AddComponent<BoxCollider>()->SetSize(glm::vec3(1.0f, 9.0f, 1.0f));
                             wood->woodColliders.emplace_back(seg->AddComponent<WoodColl>());
                         }
                     }};
        SceneObject* root = engine().Instantiate(tpl, glm::vec3(0.0f));
        Step();  // the log restores on its first frame
        return root->GetComponent<Wood>();
    }
    [[nodiscard]] static float Weight(const Wood& wood, int i) {
        return wood.skinnedMeshRenderer->GetBlendShapeWeight(i);
    }
};

TEST_F(WoodTest, HitsAddWeightUpToAHundredAndOneAndNeverBelowZero) {
    Wood* wood = MakeLog();
    wood->Hit(0, 1.0f, nullptr);
    EXPECT_NEAR(Weight(*wood, 0), 41.717945f, 1e-4f);
    wood->Hit(0, 1.0f, nullptr);
    EXPECT_NEAR(Weight(*wood, 0), 83.43589f, 1e-4f);
    wood->Hit(0, 1.0f, nullptr);
    EXPECT_FLOAT_EQ(Weight(*wood, 0), 101.0f);
    EXPECT_FLOAT_EQ(wood->blendWeightList[0], 101.0f);
    wood->Hit(1, -3.0f, nullptr);
    EXPECT_FLOAT_EQ(Weight(*wood, 1), 0.0f);
    EXPECT_TRUE(GameStores::Save().Get(SaveKeys::BlendWeightList, std::vector<float>{}).empty())
        << "a hit alone does not store the weights";
    wood->SaveList();
    EXPECT_FLOAT_EQ(GameStores::Save().Get(SaveKeys::BlendWeightList, std::vector<float>{}).at(0), 101.0f);
}

// A hit reaching the section's desired weight shatters the tool without sparks.
TEST_F(WoodTest, AHitThatReachesTheDesiredWeightShattersTheToolQuietly) {
    Wood* wood = MakeLog();
    wood->_desiredBlendWeight[0] = 80.0f;
    MergableDrop* tool = MakeTool({.position = {0.0f, -5.0f, 0.0f}});
    wood->Hit(0, 1.0f, tool);
    EXPECT_FALSE(tool->IsShattering());
    wood->Hit(0, 1.0f, tool);
    EXPECT_TRUE(tool->IsShattering());
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::MergableShatter), 0);
}

// A section's bark is knocked off (and stored) by its first hit only.
TEST_F(WoodTest, BarkIsKnockedOffAndStoredOnce) {
    Wood* wood = MakeLog();
    wood->Hit(1, 0.1f, nullptr);
    EXPECT_FALSE(wood->barks[1]->ActiveSelf());
    OrderedMap<int, bool> stored = GameStores::Save().Get(SaveKeys::BarkSave, OrderedMap<int, bool>{});
    ASSERT_NE(stored.Find(1), nullptr);
    EXPECT_TRUE(*stored.Find(1));
    // Something else rewrites the entry: a second hit on the bare section leaves it alone.
    GameStores::Save().Set(SaveKeys::BarkSave, OrderedMap<int, bool>{{7, true}});
    wood->Hit(1, 0.1f, nullptr);
    EXPECT_EQ(GameStores::Save().Get(SaveKeys::BarkSave, OrderedMap<int, bool>{}), (OrderedMap<int, bool>{{7, true}}));
}

// Segments start at 2.39, lower and store their height per hit, stop taking hits before 0,
// and start from the stored height in the next run.
TEST_F(WoodTest, SegmentHeightsAreStoredAndRestored) {
    Wood* wood = MakeLog();
    WoodColl* seg = wood->woodColliders[2].Get();
    EXPECT_EQ(seg->Key(), "Seg2");
    EXPECT_FLOAT_EQ(seg->boxCollider->Size().y, 2.39f);
    seg->HitCollider(1.0f);
    seg->HitCollider(1.0f);
    EXPECT_NEAR(seg->boxCollider->Size().y, 0.39f, 1e-5f);
    EXPECT_NEAR(GameStores::Preferences().GetFloat("Seg2", 0.0f), 0.39f, 1e-5f);
    const Handle<BoxCollider> box = seg->boxCollider;
    seg->HitCollider(0.5f);
    Step();
    EXPECT_EQ(wood->woodColliders[2].Get(), nullptr) << "the segment stops taking hits";
    EXPECT_NEAR(box->Size().y, 0.39f, 1e-5f);
    EXPECT_NEAR(GameStores::Preferences().GetFloat("Seg2", 0.0f), 0.39f, 1e-5f);

    Restart();
    Wood* again = MakeLog();
    EXPECT_NEAR(again->woodColliders[2]->boxCollider->Size().y, 0.39f, 1e-5f);
    EXPECT_FLOAT_EQ(again->woodColliders[0]->boxCollider->Size().y, 2.39f);
}

// A restart in the same level brings back the bark and carve depths, laid over the editor's
// defaults (a shorter saved list keeps the defaults past its end); a log of another level
// starts whole and clears the old state.
TEST_F(WoodTest, TheCarveStateBelongsToItsLevel) {
    LevelManager::Run().CurrentLevel = 3;
    Wood* wood = MakeLog();
    wood->Carve(1, nullptr);
    wood->CutThrough(1);
    const float carved = Weight(*wood, 1);
    EXPECT_GT(carved, 0.0f);
    EXPECT_LT(wood->woodColliders[1]->boxCollider->Size().y, 2.39f);
    GameStores::Save().Set(SaveKeys::BarkSave, OrderedMap<int, bool>{{1, true}, {40, true}});
    GameStores::Save().Set(SaveKeys::BlendWeightList, std::vector<float>{5.0f, carved});

    Restart();
    LevelManager::Run().CurrentLevel = 3;
    Wood* same = MakeLog(4);
    EXPECT_FALSE(same->barks[1]->ActiveSelf());
    EXPECT_TRUE(same->barks[3]->ActiveSelf()) << "a bark the store does not know stays on";
    EXPECT_FLOAT_EQ(Weight(*same, 0), 5.0f);
    EXPECT_FLOAT_EQ(Weight(*same, 1), carved);
    EXPECT_EQ(same->blendWeightList.size(), static_cast<std::size_t>(Wood::kSections));
    EXPECT_LT(same->woodColliders[1]->boxCollider->Size().y, 2.39f);

    Restart();
    LevelManager::Run().CurrentLevel = 4;
    Wood* next = MakeLog();
    EXPECT_TRUE(next->barks[1]->ActiveSelf());
    EXPECT_FLOAT_EQ(Weight(*next, 1), 0.0f);
    EXPECT_FLOAT_EQ(next->woodColliders[1]->boxCollider->Size().y, 2.39f);
    EXPECT_TRUE(GameStores::Save().Get(SaveKeys::BlendWeightList, std::vector<float>{1.0f}).empty());
    EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::CarveLevel, 0), 4);
}

// A wipe of the store after the log claimed it (a first start) does not orphan what is carved
// next: every write records the level again.
TEST_F(WoodTest, CarvingAfterAWipeIsStillRestored) {
    Wood* wood = MakeLog();
    GameStores::Save().DeleteFile();
    wood->Hit(0, 1.0f, nullptr);
    wood->SaveList();
    Restart();
    Wood* again = MakeLog();
    EXPECT_FALSE(again->barks[0]->ActiveSelf());
    EXPECT_NEAR(Weight(*again, 0), 41.717945f, 1e-4f);
}

// The bark knocked off and the level it belongs to reach the file as one write, so a kill between
// them cannot leave a bark stamped with another level (which the next start would clear).
TEST_F(WoodTest, ABarkAndItsLevelStampAreOneWrite) {
    Wood* wood = MakeLog();
    GameStores::Save().DeleteFile();  // the stamp must be written again with the bark
    // Each write made is counted as it is made: queued ones could be merged into one.
    GameStores::Save().SetWritesInBackground(false);
    int saveWrites = 0;
    AtomicFile::SetBeforeRenameHookForTesting([&](const std::filesystem::path&, const std::filesystem::path& target) {
        if (target.filename() == "save.json") ++saveWrites;
        return true;
    });
    wood->Hit(0, 1.0f, nullptr);
    AtomicFile::SetBeforeRenameHookForTesting({});
    EXPECT_EQ(saveWrites, 1);
    EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::CarveLevel, 0), LevelManager::Run().CurrentLevel);
}

}  // namespace
}  // namespace ww::test
