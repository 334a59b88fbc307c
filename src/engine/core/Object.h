#pragma once
// Base of everything that lives in a scene (scene objects and components), with a generation-
// checked identity so that references held across frames can tell when their target is gone.

#include <cstdint>

namespace ww {

// Index + generation into the global object table; index 0 is the null id.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    explicit operator bool() const { return index != 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;  // identity is registered by address
    Object& operator=(const Object&) = delete;

    [[nodiscard]] ObjectId Id() const { return id_; }

    // The live object with this id, or nullptr once it has been destroyed (or for the null id).
    [[nodiscard]] static Object* Resolve(ObjectId id);

private:
    ObjectId id_;
};

// A weak reference: tests false once its object is destroyed, whatever reused its memory.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* object)
        : id_(object ? static_cast<const Object*>(object)->Id() : ObjectId{}) {}  // NOLINT: implicit by design

    [[nodiscard]] T* Get() const {
        Object* object = Object::Resolve(id_);
        return object ? static_cast<T*>(object) : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    [[nodiscard]] ObjectId Id() const { return id_; }
    void Reset() { id_ = {}; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

private:
    ObjectId id_;
};

}  // namespace ww
