/*
 * Builds keys from text and identities and prints them; null or empty input leaves the key in its
 * default, empty state.
 */
#include "engine/tween/TweenKey.h"

#include <cstdio>

namespace ww {

TweenKey::TweenKey(std::string_view text) {
    if (!text.empty()) value_ = std::string(text);
}

// Chosen over the void overload only where the pointer's class is known to derive from Object. A
// class that is merely forward-declared converts to const void* instead and is keyed by address.
TweenKey TweenKey::Of(const Object* object) {
    TweenKey key;
    if (object) key.value_ = object->Id();
    return key;
}

TweenKey TweenKey::Of(const void* pointer) {
    TweenKey key;
    if (pointer) key.value_ = Address{reinterpret_cast<std::uintptr_t>(pointer)};
    return key;
}

std::string TweenKey::ToString() const {
    struct Visitor {
        std::string operator()(std::monostate) const { return "(none)"; }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(const std::string& s) const { return '"' + s + '"'; }
        std::string operator()(ObjectId id) const {
            return "object#" + std::to_string(id.index) + "." + std::to_string(id.generation);
        }
        std::string operator()(Address a) const {
            char buffer[32];
            // %jx expects a uintmax_t, hence the cast; a value of 255 prints as address 0xff.
            std::snprintf(buffer, sizeof buffer, "address 0x%jx", static_cast<std::uintmax_t>(a.value));
            return buffer;
        }
    };
    return std::visit(Visitor{}, value_);
}

}  // namespace ww
