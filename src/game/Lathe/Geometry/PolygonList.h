#pragma once
// A list of polygons that keeps every inner list's storage between uses, so that a result
// refilled each frame stops allocating once it has grown to its working size.

#include "game/Lathe/Geometry/IntPoint.h"

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace ww {

class PolygonList {
public:
    void Clear() { count_ = 0; }
    // Appends an empty polygon, reusing the storage of one used before when there is one.
    IntPolygon& Add() {
        if (count_ == items_.size()) items_.emplace_back();
        IntPolygon& p = items_[count_++];
        p.clear();
        return p;
    }
    void RemoveLast() {
        if (count_ > 0) --count_;
    }
    [[nodiscard]] std::size_t Size() const { return count_; }
    [[nodiscard]] bool Empty() const { return count_ == 0; }
    [[nodiscard]] IntPolygon& operator[](std::size_t i) { return items_[i]; }
    [[nodiscard]] const IntPolygon& operator[](std::size_t i) const { return items_[i]; }
    [[nodiscard]] std::span<const IntPolygon> Items() const { return {items_.data(), count_}; }
    // Swaps polygon i with `other`: hands a result over without copying, and takes the old
    // storage back for the next use.
    void SwapWith(std::size_t i, IntPolygon& other) { std::swap(items_[i], other); }

private:
    std::vector<IntPolygon> items_;
    std::size_t count_ = 0;
};

}  // namespace ww
