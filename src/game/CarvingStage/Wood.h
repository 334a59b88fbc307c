#pragma once
// The log of a level: a skinned mesh whose blend shapes are the sections' carve depths, a bark
// piece per section and a row of collider segments. It spins, restores its carved state when
// the level starts, and offers the carving operation Hit.
//
// The carve state on the device (bark, weights, segment heights, and the sections' pieces,
// clamps and skins) belongs to one level: the
// level it was saved in is kept beside it, and a log of any other level clears it before it
// reads anything, so that every level's log starts whole.

#include "engine/core/Component.h"
#include "engine/store/OrderedMap.h"

#include <glm/vec3.hpp>

#include <vector>

namespace ww {

class MergableDrop;
class SkinnedMeshRenderer;
class WoodColl;

class Wood : public Component {
public:
    static constexpr int kSections = 19;
    static constexpr float kWeightPerDamage = 41.717945f;
    static constexpr float kMaxWeight = 101.0f;
    // Damage of one carve piece entry (see Carve).
    static constexpr float kCarveDamage = 0.32f;

    Handle<SkinnedMeshRenderer> skinnedMeshRenderer;                           // editor value
    Handle<SceneObject> woodTransform;                                         // editor value: the part that spins
    glm::vec3 rotationVector{360.0f, 0.0f, 0.0f};                              // editor value, Euler degrees per cycle
    float rotationDuration = 3.0f;                                             // editor value, seconds
    std::vector<float> blendWeightList = std::vector<float>(kSections, 0.0f);  // editor value: defaults
    std::vector<float> _desiredBlendWeight = std::vector<float>(kSections, 1000.0f);  // editor value
    std::vector<Handle<WoodColl>> woodColliders;                                      // editor value
    std::vector<Handle<SceneObject>> barks;  // editor value: bark i covers section i
    OrderedMap<int, bool> barkSave;          // editor value: defaults (an entry per bark)

    void OnCreate() override;
    void OnStart() override;

    // Carves section keyIndex by damage; may shatter the tool (without sparks).
    void Hit(int keyIndex, float damage, MergableDrop* mergable);
    // Stores blendWeightList under "BlendWeightList", and with it the state of the sections
    // around the log: how thin each piece is, where each clamp stands, which sections are cut
    // and which are peeled, so that a restart finds the log as it was carved.
    void SaveList();
    // One carve piece entry of section keyIndex: the log's section deepens (in memory; the
    // first one knocks the bark off and stores that).
    void Carve(int keyIndex, MergableDrop* mergable);
    // Section keyIndex is cut through: its collider segment lowers and the weights are stored.
    // Stores are written here and at the return to the board, not on every entry: an entry
    // comes every few physics steps per tool, and a file write per entry would cost frames.
    void CutThrough(int keyIndex);

    // Makes the stored carve state this level's: a state saved in another level (or with no
    // level) is cleared first. Idempotent; the log and its segments call it before reading.
    void ClaimCarveState();
    // Records that the stored carve state is this level's (every write of it does this).
    static void StampCarveLevel();

    std::string TypeName() const override { return "Wood"; }
    void Report(nlohmann::json& out) const override;

private:
    // The restore (named Save in the log's history): bark and weights from the store, laid
    // over the editor's defaults.
    void Save();
    // The sections' part of the restore: pieces, clamps and skins as they were stored.
    void RestoreSections();

    bool claimed_ = false;
};

}  // namespace ww
