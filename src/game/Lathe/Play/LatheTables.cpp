// The three tables share their lookups; one definition serves them all.
#include "game/Lathe/Play/ChiselTable.h"
#include "game/Lathe/Play/ColorTable.h"
#include "game/Lathe/Play/DecalTable.h"

#include <algorithm>

namespace ww {

namespace {

// The pointer leads into the list itself, so it holds only while the table lives and its list is
// unchanged. With three entries, 0 to 2 succeed while -1 and 3 give null.
template <class Info>
const Info* AtIndex(const std::vector<Info>& list, int idx) {
    if (idx < 0 || idx >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<std::size_t>(idx)];
}

// A linear scan in list order, so a later entry with a repeated name is reachable only by index;
// an empty list gives null.
template <class Info>
const Info* WithName(const std::vector<Info>& list, std::string_view name) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const Info& i) { return i.name == name; });
    return it == list.end() ? nullptr : &*it;
}

}  // namespace

const ChiselInfo* ChiselTable::GetChiselInfoAtIndex(int idx) const {
    return AtIndex(chiselInfos, idx);
}
const ChiselInfo* ChiselTable::FindChiselInfoWithName(std::string_view name) const {
    return WithName(chiselInfos, name);
}
const ColorInfo* ColorTable::GetColorInfo(int idx) const {
    return AtIndex(colorInfoList, idx);
}
const ColorInfo* ColorTable::FindColorWithName(std::string_view name) const {
    return WithName(colorInfoList, name);
}
// DecalPaintButtonGroup::MakeRecord dereferences this result directly, relying on non-null for
// indices below Count().
const DecalInfo* DecalTable::GetDecalInfo(int idx) const {
    return AtIndex(decalInfoList, idx);
}
const DecalInfo* DecalTable::FindDecalWithName(std::string_view name) const {
    return WithName(decalInfoList, name);
}

}  // namespace ww
