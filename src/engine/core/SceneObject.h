#pragma once
// A scene object: a name, a layer, an activation flag, a transform in a parent/child tree, and
// the components attached to it. Parents own their children; the engine owns the roots.

#include "engine/core/Object.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ww {

class Component;
class Engine;

namespace engine_detail {
// The engine's list slot for T (Engine::TypeListFor), callable before Engine is complete.
template <class T>
std::uint32_t TypeListIn(const Engine& engine);
}  // namespace engine_detail

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    [[nodiscard]] Engine& engine() const { return *engine_; }
    [[nodiscard]] const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // "name (SceneObject)", the object's text form in log lines.
    [[nodiscard]] std::string ToString() const { return name_ + " (SceneObject)"; }

    // Physics layer 0..31; layer 2 is skipped by default ray casts.
    [[nodiscard]] int Layer() const { return layer_; }
    void SetLayer(int layer);
    void SetLayerRecursively(int layer);

    // --- activation -------------------------------------------------------------------------
    [[nodiscard]] bool ActiveSelf() const { return activeSelf_; }
    // True when this object and every ancestor are active (and none is still being built).
    [[nodiscard]] bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // --- hierarchy --------------------------------------------------------------------------
    [[nodiscard]] SceneObject* Parent() const { return parent_; }
    // Moves this object under `parent` (nullptr: a root of its scene). With worldPositionStays
    // the world pose is kept, otherwise the local pose is.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    [[nodiscard]] std::size_t ChildCount() const { return children_.size(); }
    [[nodiscard]] SceneObject* Child(std::size_t i) const { return children_[i].get(); }
    [[nodiscard]] std::vector<SceneObject*> Children() const;
    [[nodiscard]] int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // Depth-first search below this object by name; "a/b" walks a path of direct children.
    [[nodiscard]] SceneObject* Find(std::string_view nameOrPath) const;
    [[nodiscard]] bool IsChildOf(const SceneObject* ancestor) const;

    // --- transform --------------------------------------------------------------------------
    [[nodiscard]] const glm::vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        Moved();
    }
    [[nodiscard]] const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) {
        localRotation_ = glm::normalize(q);
        Moved();
    }
    [[nodiscard]] const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        Moved();
    }
    // Euler angles in degrees, applied z, then x, then y (yaw outermost).
    [[nodiscard]] glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    [[nodiscard]] glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    [[nodiscard]] glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    [[nodiscard]] glm::vec3 LossyScale() const;

    [[nodiscard]] glm::mat4 LocalMatrix() const;
    [[nodiscard]] glm::mat4 LocalToWorld() const;
    [[nodiscard]] glm::mat4 WorldToLocal() const;
    [[nodiscard]] glm::vec3 TransformPoint(const glm::vec3& local) const;
    [[nodiscard]] glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    [[nodiscard]] glm::vec3 TransformDirection(const glm::vec3& local) const;
    // Local axes in world space; objects (and cameras) look along -Z.
    [[nodiscard]] glm::vec3 Forward() const;
    [[nodiscard]] glm::vec3 Up() const;
    [[nodiscard]] glm::vec3 Right() const;
    // Changes when this object's local transform or parent, or any ancestor's, changes, and only
    // then: an unchanged value means an unchanged world pose, however much else moved.
    [[nodiscard]] std::uint64_t PoseVersion() const;

    // --- components -------------------------------------------------------------------------
    // The new component; nullptr when, between frames, it removed itself (or its object) on
    // creation.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    [[nodiscard]] T* GetComponent() const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const;
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Calls fn(T&) for each, in the order GetComponentsInChildren lists them, without the list.
    template <class T, class Fn>
    void ForEachComponentInChildren(Fn&& fn, bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const;
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // --- lifetime ---------------------------------------------------------------------------
    [[nodiscard]] bool IsPendingDestroy() const { return pendingDestroy_; }
    // Survives scene loads (only roots can; a child is re-parented to the root level first).
    void MarkPersistent();
    [[nodiscard]] bool IsPersistent() const;

private:
    friend class Engine;
    friend class Component;
    SceneObject(Engine& engine, std::string name);

    void AttachComponent(std::unique_ptr<Component> component, std::uint8_t callbacks);
    void RefreshActivation();  // brings every component's callbacks in line with activity
    void CollectSubtree(std::vector<SceneObject*>& out);
    void Moved() {
        ownPose_ = ++*poseSerial_;
        ++*transformChanges_;
        MarkPoseStale();
    }
    void MarkPoseStale();

    Engine* engine_;
    // The engine's count of transform, layer and parent changes (Engine::TransformChanges).
    std::uint64_t* transformChanges_;
    std::uint64_t* poseSerial_;  // the engine's source of fresh pose versions
    std::string name_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool building_ = false;  // inside a template builder: callbacks wait until it is done
    bool pendingDestroy_ = false;
    bool persistent_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    std::uint64_t ownPose_;                // when this object's own transform last changed
    mutable std::uint64_t chainPose_ = 0;  // PoseVersion, while not poseStale_
    // Set for this object and everything below it when any of them may have moved; an object's
    // descendants are stale whenever it is.
    mutable bool poseStale_ = true;
    mutable glm::mat4 world_{1.0f};  // LocalToWorld, made from worldPose_
    mutable std::uint64_t worldPose_ = ~std::uint64_t{0};
};

}  // namespace ww

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace ww {

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    const Handle<T> added(component.get());
    AttachComponent(std::move(component), CallbacksOf<T>());
    return added.Get();  // nullptr when it destroyed itself (or its object) on creation
}

template <class T>
T* SceneObject::GetComponent() const {
    const std::uint32_t slot = engine_detail::TypeListIn<T>(*engine_);
    for (const auto& c : components_) {
        if (!c->IsPendingDestroy() && c->InTypeList(slot)) return engine_detail::As<T>(c.get());
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    const std::uint32_t slot = engine_detail::TypeListIn<T>(*engine_);
    for (const auto& c : components_) {
        if (!c->IsPendingDestroy() && c->InTypeList(slot)) out.push_back(engine_detail::As<T>(c.get()));
    }
    return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T, class Fn>
void SceneObject::ForEachComponentInChildren(Fn&& fn, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    const std::uint32_t slot = engine_detail::TypeListIn<T>(*engine_);
    for (const auto& c : components_) {
        if (!c->IsPendingDestroy() && c->InTypeList(slot)) fn(*engine_detail::As<T>(c.get()));
    }
    for (const auto& child : children_) child->ForEachComponentInChildren<T>(fn, includeInactive);
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    ForEachComponentInChildren<T>([&out](T& t) { out.push_back(&t); }, includeInactive);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

}  // namespace ww
