#pragma once
// One collider segment of the log: it restores its stored height when created and lowers it
// by the damage of each hit.

#include "engine/core/Component.h"

#include <string>

namespace ww {

class BoxCollider;
class Wood;

class WoodColl : public Component {
public:
    Handle<BoxCollider> boxCollider;  // on the same object; found on creation
    float _collSize = 0.0f;           // height restored at creation
    Handle<Wood> _wood;               // the Wood on the root of the hierarchy; found on creation

    void OnCreate() override;

    // Lowers the collider by damage, or removes this component once it would reach 0.
    void HitCollider(float damage);

    // The preference key: the object's name followed by the index in the wood's list.
    [[nodiscard]] std::string Key() const;

    std::string TypeName() const override { return "WoodColl"; }

private:
    std::string key_;
};

}  // namespace ww
