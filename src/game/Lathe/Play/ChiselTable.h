#pragma once
// The chisels the turning step offers, in button order (data asset).

#include "engine/core/Template.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ww {

class Texture;

struct ChiselInfo {
    std::string name;
    std::shared_ptr<Texture> buttonTexture;  // the button's icon; may be null
    Template chiselTemplate;                 // the chisel the turning state creates
};

class ChiselTable {
public:
    ChiselTable() = default;
    explicit ChiselTable(std::vector<ChiselInfo> infos) : chiselInfos(std::move(infos)) {}

    [[nodiscard]] int Count() const { return static_cast<int>(chiselInfos.size()); }
    // Null outside 0 <= idx < Count().
    [[nodiscard]] const ChiselInfo* GetChiselInfoAtIndex(int idx) const;
    // The first entry with exactly this name, or null.
    [[nodiscard]] const ChiselInfo* FindChiselInfoWithName(std::string_view name) const;

private:
    std::vector<ChiselInfo> chiselInfos;
};

}  // namespace ww
