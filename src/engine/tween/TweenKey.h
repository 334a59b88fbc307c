#pragma once
// What identifies a tween for Kill/IsTweening: an integer, a string, or the identity of an object.
// Used both as a tween's id and as its tag. The empty key matches nothing.
//
// Integers and strings convert implicitly (`.id = "Tut1"`, `.id = 42`). Identities are spelled
// out, so that passing a pointer never silently means something else:
//   TweenKey::Of(&sceneObject())   // a scene object or component: stays distinct even after its
//                                   // memory is reused by a later object
//   TweenKey::Of(somePointer)      // any other address

#include "engine/core/Object.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace ww {

class TweenKey {
public:
    TweenKey() = default;
    TweenKey(std::nullptr_t) {}  // NOLINT: implicit by design (no key)
    template <std::integral I>
    TweenKey(I value) : value_(static_cast<std::int64_t>(value)) {}               // NOLINT: implicit by design
    TweenKey(const char* text) : TweenKey(std::string_view(text ? text : "")) {}  // NOLINT
    TweenKey(std::string_view text);                                              // NOLINT
    TweenKey(const std::string& text) : TweenKey(std::string_view(text)) {}       // NOLINT
    // A raw pointer is ambiguous (its address, or the object it points at?): use Of().
    template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char>) TweenKey(T*)
    = delete;

    [[nodiscard]] static TweenKey Of(const Object* object);
    [[nodiscard]] static TweenKey Of(const void* pointer);

    [[nodiscard]] bool Empty() const { return std::holds_alternative<std::monostate>(value_); }
    // Readable form for log lines: 42, "Tut1", object#7.1, address 0x....
    [[nodiscard]] std::string ToString() const;

    friend bool operator==(const TweenKey&, const TweenKey&) = default;

private:
    struct Address {
        std::uintptr_t value = 0;
        friend bool operator==(Address, Address) = default;
    };
    std::variant<std::monostate, std::int64_t, std::string, ObjectId, Address> value_;
};

}  // namespace ww
