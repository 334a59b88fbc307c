#pragma once
// The decals of the decal step, in button order (data asset).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ww {

class Texture;

struct DecalInfo {
    std::string name;
    std::shared_ptr<Texture> texture;  // the picture: button icon and stamp alike; may be null
};

class DecalTable {
public:
    DecalTable() = default;
    explicit DecalTable(std::vector<DecalInfo> infos) : decalInfoList(std::move(infos)) {}

    [[nodiscard]] int Count() const { return static_cast<int>(decalInfoList.size()); }
    // Null outside 0 <= idx < Count().
    [[nodiscard]] const DecalInfo* GetDecalInfo(int idx) const;
    // The first entry with exactly this name, or null.
    [[nodiscard]] const DecalInfo* FindDecalWithName(std::string_view name) const;

private:
    std::vector<DecalInfo> decalInfoList;
};

}  // namespace ww
