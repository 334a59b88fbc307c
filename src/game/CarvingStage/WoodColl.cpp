/*
 * Ties a box collider's height to a stored preference. OnCreate finds the Wood on the root, builds
 * the key and reads the height; HitCollider later writes under that same key.
 */
#include "game/CarvingStage/WoodColl.h"

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "game/CarvingStage/Wood.h"
#include "game/Foundation/GameStores.h"
#include "game/Foundation/SaveKeys.h"

namespace ww {

void WoodColl::OnCreate() {
    SceneObject* root = &sceneObject();
    while (root->Parent()) root = root->Parent();
    _wood = root->GetComponent<Wood>();
    boxCollider = GetComponent<BoxCollider>();

    int index = -1;
    if (Wood* wood = _wood.Get()) {
        // Claiming first resets heights left by another level; the read below could otherwise pick
        // up an old one.
        wood->ClaimCarveState();
        for (std::size_t i = 0; i < wood->woodColliders.size(); ++i) {
            if (wood->woodColliders[i].Get() == this) index = static_cast<int>(i);
        }
    }
    key_ = PreferenceKeys::WoodColliderKey(sceneObject().Name(), index);
    _collSize = GameStores::Preferences().GetFloat(key_, PreferenceKeys::WoodColliderDefaultHeight);
    if (BoxCollider* box = boxCollider.Get()) box->SetSize({box->Size().x, _collSize, box->Size().z});
}

std::string WoodColl::Key() const {
    return key_;
}

void WoodColl::HitCollider(float damage) {
    BoxCollider* box = boxCollider.Get();
    if (!box) return;
    const float height = box->Size().y - damage;
    // With damage 1 the default 2.39 goes to 1.39, then 0.39; a third hit would give -0.61, so it
    // removes the component instead.
    if (height > 0.0f) {
        box->SetSize({box->Size().x, height, box->Size().z});
        GameStores::Preferences().SetFloat(key_, height);
        Wood::StampCarveLevel();
        return;
    }
    engine().Destroy(this);
}

}  // namespace ww
