/*
 * Keeps the scene tree consistent while objects move, change parent, or switch on and off. Local
 * transform changes stamp the object with a fresh serial from the engine and mark its subtree
 * stale; world reads climb the parents, find the newest stamp on the chain and rebuild the cached
 * matrix only if that stamp differs. Changes of parent or activation update the tree first and
 * refresh components last, because component callbacks may change the tree again.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>

namespace ww {

// Starting from a fresh serial gives each object a pose stamp no other object holds, so its
// version is already distinct before it first moves.
SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine),
      transformChanges_(&engine.transformChanges_),
      poseSerial_(&engine.poseSerial_),
      name_(std::move(name)),
      ownPose_(++engine.poseSerial_) {}

SceneObject::~SceneObject() {
    // Children before components, each in reverse order of creation.
    while (!children_.empty()) children_.pop_back();
    while (!components_.empty()) components_.pop_back();
}

void SceneObject::SetLayer(int layer) {
    WW_ASSERT(layer >= 0 && layer < 32, "layers run from 0 to 31");
    layer_ = std::clamp(layer, 0, 31);
    // Counts as a change for the engine, but leaves the pose stamps alone: cached matrices stay
    // valid.
    ++*transformChanges_;
}

void SceneObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (auto& child : children_) child->SetLayerRecursively(layer);
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (!o->activeSelf_ || o->building_) return false;
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    Engine::Batch batch(*engine_);
    activeSelf_ = active;
    RefreshActivation();
}

void SceneObject::RefreshActivation() {
    // Handles, not pointers: a callback may add or destroy components while we walk.
    std::vector<Handle<Component>> snapshot;
    snapshot.reserve(components_.size());
    for (auto& c : components_) snapshot.emplace_back(c.get());
    for (auto& h : snapshot) {
        Component* c = h.Get();
        // A component whose owner changed during the walk is no longer this object's to refresh.
        if (!c || c->owner_ != this) continue;
        // Asked for each component: an earlier one's callback may have (de)activated the object.
        c->owner_->engine_->RefreshComponent(*c, ActiveInHierarchy() && !pendingDestroy_);
    }
    std::vector<Handle<SceneObject>> kids;
    kids.reserve(children_.size());
    for (auto& child : children_) kids.emplace_back(child.get());
    for (auto& h : kids) {
        // A child that an earlier callback moved elsewhere is skipped here; SetParent has already
        // refreshed it under its new parent.
        if (SceneObject* child = h.Get(); child && child->parent_ == this) child->RefreshActivation();
    }
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    WW_ASSERT(parent != this && (!parent || !parent->IsChildOf(this)),
              "SetParent would make an object its own ancestor");
    // A cycle would make every walk along parent_ endless, ActiveInHierarchy and PoseVersion
    // included.
    if (parent == this || (parent && parent->IsChildOf(this))) return;
    Engine::Batch batch(*engine_);

    // World values are read while parent_ still names the old parent; after the switch the same
    // calls would answer for the new one.
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const glm::vec3 worldScale = LossyScale();

    // Holds ownership between the two lists. Without it, erasing the old entry would destroy this
    // object in the middle of its own method.
    std::unique_ptr<SceneObject> self;
    auto take = [&](std::vector<std::unique_ptr<SceneObject>>& from) {
        auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
        if (it != from.end()) {
            self = std::move(*it);
            from.erase(it);
        }
    };
    if (parent_)
        take(parent_->children_);
    else
        take(engine_->roots_);
    WW_ASSERT(self != nullptr, "object missing from its parent's children");
    if (!self) return;

    parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(self));
        // The flag counts only on a root, so it is dropped here and does not come back if the
        // object later returns to the root level.
        persistent_ = false;
    } else {
        engine_->roots_.push_back(std::move(self));
    }

    if (worldPositionStays) {
        // Both setters convert through parent_, so they must run after it has been switched.
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
        // Divides by the parent's size and puts its sign back: world scale 6 under a parent scale
        // of -2 gives 6 / 2 * -1 = -3, and -2 * -3 is 6 again. On an axis where the parent's scale
        // is 0, the floor avoids dividing by zero and the sign makes the result 0.
        localScale_ = worldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-12f)) * glm::sign(parentScale);
    }
    // Needed even after the setters above: the scale was written directly, and with the local pose
    // kept nothing has stamped the change yet.
    Moved();
    engine_->SceneOrderChanged();
    RefreshActivation();
}

std::vector<SceneObject*> SceneObject::Children() const {
    std::vector<SceneObject*> out;
    out.reserve(children_.size());
    for (auto& c : children_) out.push_back(c.get());
    return out;
}

int SceneObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : engine_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void SceneObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : engine_->roots_;
    const int from = SiblingIndex();
    if (from < 0) return;
    // The target is a position in the finished list. Moving A to 2 in [A, B, C] leaves [B, C]
    // after the erase, and inserting at 2 gives [B, C, A].
    const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto self = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(self));
    engine_->SceneOrderChanged();
}

SceneObject* SceneObject::Find(std::string_view nameOrPath) const {
    if (const auto slash = nameOrPath.find('/'); slash != std::string_view::npos) {
        const std::string_view head = nameOrPath.substr(0, slash);
        for (auto& c : children_) {
            // The first child with a matching name decides; a later sibling of the same name is
            // not tried. The last path segment has no slash, so it is searched for through the
            // whole subtree of the child reached.
            if (c->name_ == head) return c->Find(nameOrPath.substr(slash + 1));
        }
        return nullptr;
    }
    // Direct children are checked before any deeper level, so a near match wins over one inside an
    // earlier sibling.
    for (auto& c : children_) {
        if (c->name_ == nameOrPath) return c.get();
    }
    for (auto& c : children_) {
        if (SceneObject* found = c->Find(nameOrPath)) return found;
    }
    return nullptr;
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    // Starts at the parent, so an object is not a child of itself, and a null ancestor yields
    // false.
    for (const SceneObject* o = parent_; o; o = o->parent_) {
        if (o == ancestor) return true;
    }
    return false;
}

glm::vec3 SceneObject::LocalEulerAngles() const {
    const glm::mat4 m = glm::mat4_cast(localRotation_);
    float y, x, z;
    // Extraction uses the same order as SetLocalEulerAngles, but the angles may differ from those
    // set: x comes back within -90 to 90, so (120, 0, 0) reads as about (60, 180, 180), the same
    // rotation.
    glm::extractEulerAngleYXZ(m, y, x, z);
    return glm::degrees(glm::vec3(x, y, z));
}

void SceneObject::SetLocalEulerAngles(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    localRotation_ = glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                                    glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
    Moved();
}

glm::mat4 SceneObject::LocalMatrix() const {
    // Translation x rotation x scale, written out: the rotation's columns scaled, the position
    // as the last column (what the three full products give, at a fraction of their cost).
    glm::mat4 m = glm::mat4_cast(localRotation_);
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = glm::vec4(localPosition_, 1.0f);
    return m;
}

void SceneObject::MarkPoseStale() {
    // A stale object's descendants are stale already: repeated moves between two reads cost one
    // walk of the subtree.
    if (poseStale_) return;
    poseStale_ = true;
    for (auto& child : children_) child->MarkPoseStale();
}

std::uint64_t SceneObject::PoseVersion() const {
    // Pose versions are handed out in increasing order, so the newest along the chain of parents
    // changes whenever any of them does (a new parent included: moving under it is a change of
    // this object's own).
    if (poseStale_) {
        // Asking the parent first freshens the whole chain above, so a fresh object never sits
        // below a stale one. MarkPoseStale relies on that when it stops early. With own stamp 7
        // and parent stamp 4 the version is 7; once the parent moves and gets 9, it is 9.
        chainPose_ = parent_ ? std::max(ownPose_, parent_->PoseVersion()) : ownPose_;
        poseStale_ = false;
    }
    return chainPose_;
}

glm::mat4 SceneObject::LocalToWorld() const {
    // Kept until this object or an ancestor moves: a frame asks for the same chains of parents
    // over and over, and most of the scene stands still while a few things move.
    if (const std::uint64_t pose = PoseVersion(); pose != worldPose_) {
        world_ = parent_ ? parent_->LocalToWorld() * LocalMatrix() : LocalMatrix();
        worldPose_ = pose;
    }
    return world_;
}

glm::mat4 SceneObject::WorldToLocal() const {
    // Inverted anew on each call, so keep the result when converting many points. A scale of 0 on
    // an axis leaves no inverse.
    return glm::inverse(LocalToWorld());
}

glm::vec3 SceneObject::Position() const {
    // Only the parent's matrix is needed, since an object's own rotation and scale do not shift
    // its origin.
    return parent_ ? glm::vec3(parent_->LocalToWorld() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void SceneObject::SetPosition(const glm::vec3& world) {
    localPosition_ = parent_ ? glm::vec3(parent_->WorldToLocal() * glm::vec4(world, 1.0f)) : world;
    Moved();
}

glm::quat SceneObject::Rotation() const {
    // Multiplies quaternions up the chain without reading scale; normalizing at each level keeps
    // rounding errors from building up.
    return parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
}

void SceneObject::SetRotation(const glm::quat& world) {
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * world) : glm::normalize(world);
    Moved();
}

glm::vec3 SceneObject::LossyScale() const {
    // A per-axis product that ignores rotation. Under a parent scaled (2, 1, 1), a unit child
    // turned 90 degrees about z reports (2, 1, 1), though it is its own y axis that is stretched.
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

glm::vec3 SceneObject::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 SceneObject::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

glm::vec3 SceneObject::TransformDirection(const glm::vec3& local) const {
    // Rotation only: position and scale have no effect and the vector keeps its length.
    return Rotation() * local;
}
glm::vec3 SceneObject::Forward() const {
    return Rotation() * glm::vec3(0.0f, 0.0f, -1.0f);
}
glm::vec3 SceneObject::Up() const {
    return Rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
}
glm::vec3 SceneObject::Right() const {
    return Rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
}

void SceneObject::AttachComponent(std::unique_ptr<Component> component, std::uint8_t callbacks) {
    Engine::Batch batch(*engine_);
    Component* c = component.get();
    c->owner_ = this;
    c->callbacks_ = callbacks;
    // Owner, callback mask and ownership are in place before the engine is told, since the refresh
    // below may run callbacks that look the component up or destroy it.
    components_.push_back(std::move(component));
    engine_->Register(*c);
    engine_->RefreshComponent(*c, ActiveInHierarchy() && !pendingDestroy_);
}

void SceneObject::CollectSubtree(std::vector<SceneObject*>& out) {
    // Appends without clearing, with each parent ahead of its descendants.
    out.push_back(this);
    for (auto& c : children_) c->CollectSubtree(out);
}

void SceneObject::MarkPersistent() {
    // Detaching comes first because only the root's flag is consulted by IsPersistent.
    if (parent_) SetParent(nullptr, true);
    persistent_ = true;
}

bool SceneObject::IsPersistent() const {
    const SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->persistent_;
}

}  // namespace ww
