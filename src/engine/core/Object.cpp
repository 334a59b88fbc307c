#include "engine/core/Object.h"

#include <vector>

namespace ww {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Slot 0 is never handed out, so a zero index always means "no object".
struct Table {
    std::vector<Slot> slots{Slot{}};
    std::vector<std::uint32_t> freeList;
};

Table& GetTable() {
    static Table table;
    return table;
}

}  // namespace

Object::Object() {
    Table& table = GetTable();
    std::uint32_t index;
    if (!table.freeList.empty()) {
        index = table.freeList.back();
        table.freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(table.slots.size());
        table.slots.push_back(Slot{});
    }
    table.slots[index].object = this;
    id_ = ObjectId{index, table.slots[index].generation};
}

Object::~Object() {
    Table& table = GetTable();
    Slot& slot = table.slots[id_.index];
    slot.object = nullptr;
    ++slot.generation;  // every handle to the old occupant now misses
    table.freeList.push_back(id_.index);
}

Object* Object::Resolve(ObjectId id) {
    if (!id) return nullptr;
    const Table& table = GetTable();
    if (id.index >= table.slots.size()) return nullptr;
    const Slot& slot = table.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

}  // namespace ww
