#include "engine/render/PropertyId.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace ww {

namespace {

// Names only ever join the table, and an id means the same name for the whole process, so the
// table is shared rather than owned by an engine: two engines agree on every id.
struct NameTable {
    std::mutex mutex;
    std::unordered_map<std::string, std::uint32_t> ids{{std::string(), 0}};
    std::deque<std::string> names{std::string()};  // by index; deque: references stay valid
};

NameTable& Names() {
    static NameTable table;
    return table;
}

}  // namespace

PropertyId::PropertyId(std::string_view name) {
    NameTable& t = Names();
    const std::lock_guard lock(t.mutex);
    auto [it, inserted] = t.ids.try_emplace(std::string(name), static_cast<std::uint32_t>(t.names.size()));
    if (inserted) t.names.emplace_back(name);
    index_ = it->second;
}

const std::string& PropertyId::Name() const {
    NameTable& t = Names();
    const std::lock_guard lock(t.mutex);
    return t.names[index_];
}

}  // namespace ww
