#pragma once
// A small dictionary that remembers the order in which keys were first inserted.
//
// Enumeration order is the order of first insertion: assigning to an existing key keeps its
// place, removing a key and adding it again puts it at the end. Keys are compared with
// `operator==` only (no hashing, no ordering), so float keys such as grid cell identifiers are
// matched by exact equality: 0.1f + 0.2f is not 0.3f, -0.0f equals 0.0f, and a NaN key can never
// be found again. Lookups are linear, which is the right trade for the few dozen entries a
// board or a saved layout holds.

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace ww {

template <class K, class V>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries) {
        for (const Entry& e : entries) Set(e.first, e.second);
    }

    // Appends (key, value) unless the key is already present; a present key is left untouched.
    bool Add(const K& key, V value) {
        if (IndexOf(key) != npos) return false;
        entries_.emplace_back(key, std::move(value));
        return true;
    }

    // Assigns in place when the key is present (keeping its position), appends otherwise.
    void Set(const K& key, V value) {
        if (V* existing = Find(key)) {
            *existing = std::move(value);
        } else {
            entries_.emplace_back(key, std::move(value));
        }
    }

    // Removes the entry and closes the gap; the other entries keep their relative order.
    bool Remove(const K& key) {
        const std::size_t i = IndexOf(key);
        if (i == npos) return false;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }

    [[nodiscard]] bool Contains(const K& key) const { return IndexOf(key) != npos; }

    // Copies the value into `out` when the key is present; `out` is untouched otherwise.
    bool TryGet(const K& key, V& out) const {
        const V* found = Find(key);
        if (found == nullptr) return false;
        out = *found;
        return true;
    }

    // The stored value, or null; the pointer is invalidated by any insertion or removal.
    [[nodiscard]] V* Find(const K& key) {
        const std::size_t i = IndexOf(key);
        return i == npos ? nullptr : &entries_[i].second;
    }
    [[nodiscard]] const V* Find(const K& key) const {
        const std::size_t i = IndexOf(key);
        return i == npos ? nullptr : &entries_[i].second;
    }

    // The i-th entry in enumeration order. Keys are read-only through this view so that they
    // stay unique; values can be changed through ValueAt.
    [[nodiscard]] const Entry& EntryAt(std::size_t i) const {
        WW_ASSERT(i < entries_.size(), "OrderedMap::EntryAt index out of range");
        return entries_[i];
    }
    [[nodiscard]] const K& KeyAt(std::size_t i) const { return EntryAt(i).first; }
    [[nodiscard]] V& ValueAt(std::size_t i) {
        WW_ASSERT(i < entries_.size(), "OrderedMap::ValueAt index out of range");
        return entries_[i].second;
    }
    [[nodiscard]] const V& ValueAt(std::size_t i) const { return EntryAt(i).second; }

    // Position of the key in enumeration order, or npos.
    [[nodiscard]] std::size_t IndexOf(const K& key) const {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].first == key) return i;
        }
        return npos;
    }

    [[nodiscard]] std::size_t Count() const { return entries_.size(); }
    [[nodiscard]] bool Empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

    // Read-only iteration in enumeration order; invalidated by insertion and removal.
    [[nodiscard]] const_iterator begin() const { return entries_.begin(); }
    [[nodiscard]] const_iterator end() const { return entries_.end(); }

    // Equal when both hold the same entries in the same order.
    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.entries_ == b.entries_; }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    std::vector<Entry> entries_;
};

}  // namespace ww
