#pragma once
// The paint colours of the colour step, in button order (data asset).

#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace ww {

struct ColorInfo {
    std::string name;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  // linear RGBA; opaque white unless edited
};

class ColorTable {
public:
    ColorTable() = default;
    explicit ColorTable(std::vector<ColorInfo> infos) : colorInfoList(std::move(infos)) {}

    [[nodiscard]] int Count() const { return static_cast<int>(colorInfoList.size()); }
    // Null outside 0 <= idx < Count().
    [[nodiscard]] const ColorInfo* GetColorInfo(int idx) const;
    // The first entry with exactly this name, or null.
    [[nodiscard]] const ColorInfo* FindColorWithName(std::string_view name) const;

private:
    std::vector<ColorInfo> colorInfoList;
};

}  // namespace ww
