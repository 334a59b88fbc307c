#include "game/CarvingStage/ClampElement.h"

#include "engine/physics/Collider.h"
#include "game/Foundation/EventManager.h"

namespace ww {

void ClampElement::OnEnable() { EventManager::MakeMergableNull.Add(this, &ClampElement::MakeMergableNull); }

void ClampElement::OnDisable() { EventManager::MakeMergableNull.Remove(this, &ClampElement::MakeMergableNull); }

void ClampElement::EnableCollider(bool b) {
    if (Collider* collider = GetComponent<Collider>()) collider->SetEnabled(b);
}

void ClampElement::MakeMergableNull() { mergable.Reset(); }

}  // namespace ww
