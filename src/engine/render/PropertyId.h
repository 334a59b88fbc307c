#pragma once
// A shader property's name as a small number. The name is looked up once, where the id is made
// (a constant beside the code that sets the property, or a uniform when its program is linked);
// from then on sets, reads and draws compare numbers. The same name always gives the same id,
// in every engine and on every thread (art is prepared off the main thread).

#include <cstdint>
#include <string>
#include <string_view>

namespace ww {

class PropertyId {
public:
    constexpr PropertyId() = default;
    // Implicit, so that a name can stand where an id is asked for; code that runs every frame
    // keeps a constant instead.
    PropertyId(std::string_view name);                                           // NOLINT(google-explicit-constructor)
    PropertyId(const char* name) : PropertyId(std::string_view(name)) {}         // NOLINT
    PropertyId(const std::string& name) : PropertyId(std::string_view(name)) {}  // NOLINT

    [[nodiscard]] std::uint32_t Index() const { return index_; }
    // The name it was made from ("" for a default-made id).
    [[nodiscard]] const std::string& Name() const;
    friend bool operator==(PropertyId, PropertyId) = default;

private:
    std::uint32_t index_ = 0;  // 0: made by default, no name
};

}  // namespace ww
