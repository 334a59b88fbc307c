/*
 * Keeps the state of a level's log: blend weights, knocked-off bark, piece sizes, peeled skins and
 * clamp progress. On creation it claims the save for the current level, clearing entries stamped
 * with another one; on start it sets the log spinning and reads the stored state back into the
 * scene. Hits change the weights in memory and write a lost bark at once, while SaveList writes
 * the weights and sections together, called from CutThrough and from the return to the board.
 * Lists and maps are matched by section index, so their order ties skins, pieces, clamps and
 * weights together.
 */
#include "game/CarvingStage/Wood.h"

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/CarvingStage/CarvePiece.h"
#include "game/CarvingStage/CarvePieceController.h"
#include "game/CarvingStage/ClampElement.h"
#include "game/CarvingStage/ClampElementController.h"
#include "game/CarvingStage/MergableDrop.h"
#include "game/CarvingStage/PeelController.h"
#include "game/CarvingStage/PeelElement.h"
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

SceneObject& RootOf(SceneObject& object) {
    SceneObject* o = &object;
    while (o->Parent()) o = o->Parent();
    return *o;
}

// What the log's level holds around it, found from the level's root.
struct Sections {
    ClampElementController* clamps = nullptr;
    CarvePieceController* pieces = nullptr;
    PeelController* peels = nullptr;
};

Sections SectionsOf(SceneObject& wood) {
    SceneObject& root = RootOf(wood);
    return {root.GetComponentInChildren<ClampElementController>(true),
            root.GetComponentInChildren<CarvePieceController>(true), root.GetComponentInChildren<PeelController>(true)};
}

template <class T>
T* At(const std::vector<Handle<T>>& list, std::size_t i) {
    // An index past the end and an empty handle both give null, so callers need one check.
    return i < list.size() ? list[i].Get() : nullptr;
}

bool Marked(const OrderedMap<int, bool>& map, std::size_t i) {
    // A section that is not in the map counts as unmarked, which is why only true entries need
    // saving.
    const bool* marked = map.Find(static_cast<int>(i));
    return marked && *marked;
}

}  // namespace

void Wood::OnCreate() {
    ClaimCarveState();
}

void Wood::ClaimCarveState() {
    // OnCreate and Save both call this; the claim runs once per log, so progress made later in the
    // level is not cleared.
    if (claimed_) return;
    claimed_ = true;
    const int level = LevelManager::Run().CurrentLevel;
    SaveStore& save = GameStores::Save();
    // The same stamp means the stored progress belongs to this level and is kept. With stamp 3 and
    // level 4, everything below is reset and 4 is stamped.
    if (save.GetInt(SaveKeys::CarveLevel, 0) == level) return;
    // The cleared entries and their new level stamp reach the file together.
    const auto claim = GameStores::Action();
    save.Set(SaveKeys::BarkSave, OrderedMap<int, bool>{});
    save.Set(SaveKeys::BlendWeightList, std::vector<float>{});
    save.Set(SaveKeys::CarvePieceScales, std::vector<float>{});
    save.Set(SaveKeys::ClampHeights, std::vector<float>{});
    save.Set(SaveKeys::CompletedClamps, OrderedMap<int, bool>{});
    save.Set(SaveKeys::PeeledSections, OrderedMap<int, bool>{});
    // Segment heights are kept in the preferences under one key each, made from name and index, so
    // they are put back to the default one by one.
    for (std::size_t i = 0; i < woodColliders.size(); ++i) {
        if (const WoodColl* segment = woodColliders[i].Get()) {
            GameStores::Preferences().SetFloat(
                PreferenceKeys::WoodColliderKey(segment->sceneObject().Name(), static_cast<int>(i)),
                PreferenceKeys::WoodColliderDefaultHeight);
        }
    }
    save.Set(SaveKeys::CarveLevel, level);
}

void Wood::StampCarveLevel() {
    // A wipe of the store (a first start) may have taken the stamp since the claim.
    const int level = LevelManager::Run().CurrentLevel;
    // Without the stamp, the next claim would take these entries for another level's and clear
    // them.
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

// Despite its name, this loads: it applies the stored state to the log and the sections around it.
void Wood::Save() {
    ClaimCarveState();
    const SaveStore& save = GameStores::Save();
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
    // The list must hold at least kSections weights, as the loop below indexes it that far; a
    // shorter save leaves the later ones as they were.
    if (blendWeightList.size() < static_cast<std::size_t>(kSections)) blendWeightList.resize(kSections, 0.0f);
    for (std::size_t i = 0; i < std::min(saved.size(), blendWeightList.size()); ++i) blendWeightList[i] = saved[i];
    if (SkinnedMeshRenderer* mesh = skinnedMeshRenderer.Get()) {
        for (int i = 0; i < kSections; ++i) mesh->SetBlendShapeWeight(i, blendWeightList[static_cast<std::size_t>(i)]);
    }
    RestoreSections();
}

void Wood::RestoreSections() {
    const SaveStore& save = GameStores::Save();
    const Sections sections = SectionsOf(sceneObject());
    if (CarvePieceController* pieces = sections.pieces) {
        const std::vector<float> scales = save.Get(SaveKeys::CarvePieceScales, std::vector<float>{});
        for (std::size_t i = 0; i < std::min(scales.size(), pieces->pieces.size()); ++i) {
            if (CarvePiece* piece = At(pieces->pieces, i)) {
                // A piece thins as much on z as on y.
                glm::vec3 scale = piece->sceneObject().LocalScale();
                // z is worked out before y is overwritten, since it needs the old y. With y 1.0, z
                // 0.8 and a saved 0.7, z becomes 0.5; a second restore changes nothing, as the
                // difference is then 0.
                scale.z -= scale.y - scales[i];
                scale.y = scales[i];
                piece->sceneObject().SetLocalScale(scale);
            }
        }
    }
    if (PeelController* peels = sections.peels) {
        const OrderedMap<int, bool> peeled = save.Get(SaveKeys::PeeledSections, OrderedMap<int, bool>{});
        for (const auto* skins : {&peels->peelElements, &peels->peelCurveElements}) {
            for (std::size_t i = 0; i < skins->size(); ++i) {
                PeelElement* skin = At(*skins, i);
                if (!skin || !Marked(peeled, i)) continue;
                // One map serves both skin lists. The flag keeps ChangeMaterial from peeling a
                // hidden skin again.
                skin->isPeeled = true;
                skin->sceneObject().SetActive(false);
            }
        }
    }
    ClampElementController* clamps = sections.clamps;
    if (!clamps) return;
    const std::vector<float> heights = save.Get(SaveKeys::ClampHeights, std::vector<float>{});
    const OrderedMap<int, bool> completed = save.Get(SaveKeys::CompletedClamps, OrderedMap<int, bool>{});
    bool anyCompleted = false;
    for (std::size_t i = 0; i < clamps->clampElements.size(); ++i) {
        ClampElement* clamp = At(clamps->clampElements, i);
        if (!clamp) continue;
        if (i < heights.size()) {
            glm::vec3 at = clamp->sceneObject().LocalPosition();
            at.y = heights[i];
            clamp->sceneObject().SetLocalPosition(at);
        }
        if (!Marked(completed, i)) continue;
        clamp->isCompleted = true;
        anyCompleted = true;
        // A completed section's piece is gone: cut through, or cut off with the log's end.
        if (CarvePiece* piece = sections.pieces ? At(sections.pieces->pieces, i) : nullptr)
            piece->sceneObject().SetActive(false);
    }
    if (MeshRenderer* fake = clamps->fakeMeshRenderer.Get(); fake && anyCompleted) {
        MaterialProperties block;
        // The block is read first so that the texture joins its other properties rather than
        // replacing them.
        fake->GetPropertyBlock(block);
        block.SetTexture("_BaseMap", clamps->fakeTexture);
        fake->SetPropertyBlock(block);
    }
}

void Wood::Hit(int keyIndex, float damage, MergableDrop* mergable) {
    if (keyIndex < 0 || keyIndex >= static_cast<int>(blendWeightList.size())) return;
    const auto k = static_cast<std::size_t>(keyIndex);
    SkinnedMeshRenderer* mesh = skinnedMeshRenderer.Get();
    // The mesh holds the working weight; the list is the copy that gets saved, and stands in when
    // there is no mesh.
    const float current = mesh ? mesh->GetBlendShapeWeight(keyIndex) : blendWeightList[k];
    const float w = std::clamp(damage * kWeightPerDamage + current, 0.0f, kMaxWeight);
    if (mesh) mesh->SetBlendShapeWeight(keyIndex, w);
    blendWeightList[k] = w;

    if (k < barks.size()) {
        SceneObject* bark = barks[k].Get();
        // Only a bark still showing is knocked off, so the save is not written again on every hit.
        if (bark && bark->ActiveInHierarchy()) {
            bark->SetActive(false);
            barkSave.Set(keyIndex, true);
            const auto write = GameStores::Action();
            GameStores::Save().Set(SaveKeys::BarkSave, barkSave);
            StampCarveLevel();
        }
    }
    const float reached = mesh ? mesh->GetBlendShapeWeight(keyIndex) : w;
    // The tool shatters, without sparks, once the section's weight reaches its target; a section
    // without a target does not stop a tool here.
    if (mergable && k < _desiredBlendWeight.size() && reached >= _desiredBlendWeight[k])
        mergable->ShatterMergable(false);
}

void Wood::SaveList() {
    // All entries and the level stamp belong to one action. A part the level does not have leaves
    // its stored entry untouched.
    const auto write = GameStores::Action();
    SaveStore& save = GameStores::Save();
    save.Set(SaveKeys::BlendWeightList, blendWeightList);
    const Sections sections = SectionsOf(sceneObject());
    if (const CarvePieceController* pieces = sections.pieces) {
        std::vector<float> scales;
        // A missing piece is saved as 1 to hold its place: three pieces with the middle one gone
        // give, say, 0.4, 1, 0.7, and index 2 still restores the third.
        for (const Handle<CarvePiece>& piece : pieces->pieces)
            scales.push_back(piece.Get() ? piece->sceneObject().LocalScale().y : 1.0f);
        save.Set(SaveKeys::CarvePieceScales, scales);
    }
    if (const PeelController* peels = sections.peels) {
        OrderedMap<int, bool> peeled;
        // Only the flat skins are read; their flag speaks for the curved skin of the same section.
        for (std::size_t i = 0; i < peels->peelElements.size(); ++i) {
            if (const PeelElement* skin = At(peels->peelElements, i); skin && skin->isPeeled)
                peeled.Set(static_cast<int>(i), true);
        }
        save.Set(SaveKeys::PeeledSections, peeled);
    }
    if (const ClampElementController* clamps = sections.clamps) {
        std::vector<float> heights;
        OrderedMap<int, bool> completed;
        for (std::size_t i = 0; i < clamps->clampElements.size(); ++i) {
            const ClampElement* clamp = At(clamps->clampElements, i);
            // Missing clamps get 0 to keep the indexes aligned; the restore skips them.
            heights.push_back(clamp ? clamp->sceneObject().LocalPosition().y : 0.0f);
            if (clamp && clamp->isCompleted) completed.Set(static_cast<int>(i), true);
        }
        save.Set(SaveKeys::ClampHeights, heights);
        save.Set(SaveKeys::CompletedClamps, completed);
    }
    StampCarveLevel();
}

void Wood::Carve(int keyIndex, MergableDrop* mergable) {
    Hit(keyIndex, kCarveDamage, mergable);
}

void Wood::CutThrough(int keyIndex) {
    // An index out of range damages no segment, but the state is saved all the same.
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
