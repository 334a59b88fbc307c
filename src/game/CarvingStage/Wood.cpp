/*
 * Turns tool hits into blend shape weights on the log's mesh and keeps the bark, the weights and
 * their level stamp in the save store. ClaimCarveState has to run before anything is read, so both
 * OnCreate and the restore call it. After that, hits change blendWeightList in memory and SaveList
 * writes it out, called from CutThrough and from the return to the board. A lost bark is stored at
 * once, inside Hit.
 */
#include "game/CarvingStage/Wood.h"

#include "engine/core/Engine.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/CarvingStage/MergableDrop.h"
#include "game/CarvingStage/WoodColl.h"
#include "game/Foundation/GameStores.h"
#include "game/Foundation/SaveKeys.h"
#include "game/MergeBoard/LevelManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace ww {
namespace {

// Height a collider segment loses when its section is cut through.
constexpr float kSegmentDamage = 1.0f;

}  // namespace

void Wood::OnCreate() {
    ClaimCarveState();
}

void Wood::ClaimCarveState() {
    if (claimed_) return;
    claimed_ = true;
    const int level = LevelManager::CurrentLevel;
    SaveStore& save = GameStores::Save();
    // A missing stamp reads 0, while stored level numbers start at 1, so carve data without a
    // stamp is cleared too.
    if (save.GetInt(SaveKeys::CarveLevel, 0) == level) return;
    // The cleared entries and their new level stamp reach the file together.
    const auto claim = GameStores::Action();
    save.Set(SaveKeys::BarkSave, OrderedMap<int, bool>{});
    save.Set(SaveKeys::BlendWeightList, std::vector<float>{});
    for (std::size_t i = 0; i < woodColliders.size(); ++i) {
        if (const WoodColl* segment = woodColliders[i].Get()) {
            // The key has to be built from the same name and index as in WoodColl::OnCreate, or
            // the segment would restore an old height.
            GameStores::Preferences().SetFloat(
                PreferenceKeys::WoodColliderKey(segment->sceneObject().Name(), static_cast<int>(i)),
                PreferenceKeys::WoodColliderDefaultHeight);
        }
    }
    save.Set(SaveKeys::CarveLevel, level);
}

void Wood::StampCarveLevel() {
    // A wipe of the store (a first start) may have taken the stamp since the claim.
    const int level = LevelManager::CurrentLevel;
    if (GameStores::Save().GetInt(SaveKeys::CarveLevel, 0) != level)
        GameStores::Save().Set(SaveKeys::CarveLevel, level);
}

void Wood::OnStart() {
    if (SceneObject* spinning = woodTransform.Get()) {
        SceneObject* root = &sceneObject();
        while (root->Parent()) root = root->Parent();
        // Tagged with the level's root: the level-end sequence stops the log with the rest.
        Tweens::RotateLocal(
            spinning, rotationVector, rotationDuration, RotateMode::Beyond360,
            {.ease = Ease::Linear, .loops = -1, .loopType = LoopType::Restart, .tag = TweenKey::Of(root)});
    }
    Save();
}

void Wood::Save() {
    ClaimCarveState();
    const SaveStore& save = GameStores::Save();
    // Only indices already in barkSave are taken over, so a stored entry for a bark that the
    // editor's map lacks is ignored.
    for (const auto& [k, knocked] : save.Get(SaveKeys::BarkSave, OrderedMap<int, bool>{})) {
        if (barkSave.Find(k)) barkSave.Set(k, knocked);
    }
    for (std::size_t k = 0; k < barks.size(); ++k) {
        const bool* knocked = barkSave.Find(static_cast<int>(k));
        if (knocked && *knocked) {
            if (SceneObject* bark = barks[k].Get()) bark->SetActive(false);
        }
    }

    const std::vector<float> saved = save.Get(SaveKeys::BlendWeightList, std::vector<float>{});
    // The list grows to at least 19 entries, which keeps the indexing in the mesh loop in range. A
    // shorter saved list leaves the remaining defaults in place.
    if (blendWeightList.size() < static_cast<std::size_t>(kSections)) blendWeightList.resize(kSections, 0.0f);
    for (std::size_t i = 0; i < std::min(saved.size(), blendWeightList.size()); ++i) blendWeightList[i] = saved[i];
    if (SkinnedMeshRenderer* mesh = skinnedMeshRenderer.Get()) {
        for (int i = 0; i < kSections; ++i) mesh->SetBlendShapeWeight(i, blendWeightList[static_cast<std::size_t>(i)]);
    }
}

void Wood::Hit(int keyIndex, float damage, MergableDrop* mergable) {
    if (keyIndex < 0 || keyIndex >= static_cast<int>(blendWeightList.size())) return;
    const auto k = static_cast<std::size_t>(keyIndex);
    SkinnedMeshRenderer* mesh = skinnedMeshRenderer.Get();
    const float current = mesh ? mesh->GetBlendShapeWeight(keyIndex) : blendWeightList[k];
    // One Carve entry adds 0.32 * 41.717945, about 13.35: seven entries from 0 give about 93.4,
    // and the eighth would give 106.8 and is held at 101.
    const float w = std::clamp(damage * kWeightPerDamage + current, 0.0f, kMaxWeight);
    if (mesh) mesh->SetBlendShapeWeight(keyIndex, w);
    blendWeightList[k] = w;

    if (k < barks.size()) {
        SceneObject* bark = barks[k].Get();
        // Only a bark still showing is knocked off, so later hits on the section skip the store
        // write.
        if (bark && bark->ActiveInHierarchy()) {
            bark->SetActive(false);
            barkSave.Set(keyIndex, true);
            const auto write = GameStores::Action();
            GameStores::Save().Set(SaveKeys::BarkSave, barkSave);
            StampCarveLevel();
        }
    }
    const float reached = mesh ? mesh->GetBlendShapeWeight(keyIndex) : w;
    // The default threshold of 1000 lies above the 101 cap, so a section left at that default does
    // not shatter the tool.
    if (mergable && k < _desiredBlendWeight.size() && reached >= _desiredBlendWeight[k])
        mergable->ShatterMergable(false);
}

void Wood::SaveList() {
    const auto write = GameStores::Action();
    GameStores::Save().Set(SaveKeys::BlendWeightList, blendWeightList);
    StampCarveLevel();
}

void Wood::Carve(int keyIndex, MergableDrop* mergable) {
    Hit(keyIndex, kCarveDamage, mergable);
}

void Wood::CutThrough(int keyIndex) {
    // An index without a segment lowers nothing, but the weights are still stored.
    if (keyIndex >= 0 && keyIndex < static_cast<int>(woodColliders.size())) {
        if (WoodColl* segment = woodColliders[static_cast<std::size_t>(keyIndex)].Get())
            segment->HitCollider(kSegmentDamage);
    }
    SaveList();
}

void Wood::Report(nlohmann::json& out) const {
    out["blendWeights"] = blendWeightList;
}

}  // namespace ww
