#pragma once
// A small dictionary that remembers the order in which keys were first inserted.
//
// Enumeration order is the order of first insertion: assigning to an existing key keeps its
// place, removing a key and adding it again puts it at the end. Keys are compared with
// `operator==` only (no hashing, no ordering), so float keys such as grid cell identifiers are
// matched by exact equality: 0.1f + 0.2f is not 0.3f, -0.0f equals 0.0f, and a NaN key can never
// be found again. A hash index over the keys (consistent with `operator==`, see OrderedMapHash)
// keeps lookups and insertions constant-time, so that decoding a file of n entries takes linear
// time even when the file is far larger than anything the game writes. Removal is linear.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Log.h"

namespace ww {

// The hash of an OrderedMap key: equal keys (by `operator==`) must hash alike, so -0.0f and 0.0f
// hash as one. Specialise it next to a key type that std::hash does not cover.
template <class K>
struct OrderedMapHash {
    std::size_t operator()(const K& key) const { return std::hash<K>{}(key); }
};

template <>
struct OrderedMapHash<float> {
    std::size_t operator()(float key) const { return std::hash<float>{}(key == 0.0f ? 0.0f : key); }
};

template <>
struct OrderedMapHash<glm::vec2> {
    std::size_t operator()(const glm::vec2& key) const {
        const std::size_t x = OrderedMapHash<float>{}(key.x);
        const std::size_t y = OrderedMapHash<float>{}(key.y);
        return x ^ (y + 0x9e3779b97f4a7c15ull + (x << 6) + (x >> 2));
    }
};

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
        Append(key, std::move(value));
        return true;
    }

    // Assigns in place when the key is present (keeping its position), appends otherwise.
    void Set(const K& key, V value) {
        if (V* existing = Find(key)) {
            *existing = std::move(value);
        } else {
            Append(key, std::move(value));
        }
    }

    // Removes the entry and closes the gap; the other entries keep their relative order.
    bool Remove(const K& key) {
        const std::size_t i = IndexOf(key);
        if (i == npos) return false;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        index_.erase(key);
        for (std::size_t j = i; j < entries_.size(); ++j) {
            if (const auto it = index_.find(entries_[j].first); it != index_.end()) it->second = j;
        }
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
        if (!(key == key)) return npos;  // a NaN key equals nothing, itself included
        const auto it = index_.find(key);
        return it == index_.end() ? npos : it->second;
    }

    [[nodiscard]] std::size_t Count() const { return entries_.size(); }
    [[nodiscard]] bool Empty() const { return entries_.empty(); }
    void Clear() {
        entries_.clear();
        index_.clear();
    }

    // Read-only iteration in enumeration order; invalidated by insertion and removal.
    [[nodiscard]] const_iterator begin() const { return entries_.begin(); }
    [[nodiscard]] const_iterator end() const { return entries_.end(); }

    // Equal when both hold the same entries in the same order.
    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.entries_ == b.entries_; }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    struct KeyEqual {
        bool operator()(const K& a, const K& b) const { return a == b; }
    };

    void Append(const K& key, V value) {
        entries_.emplace_back(key, std::move(value));
        // Keys that equal nothing stay out of the index; they cannot be looked up anyway.
        if (key == key) index_.emplace(key, entries_.size() - 1);
    }

    std::vector<Entry> entries_;
    std::unordered_map<K, std::size_t, OrderedMapHash<K>, KeyEqual> index_;  // key -> position in entries_
};

}  // namespace ww
