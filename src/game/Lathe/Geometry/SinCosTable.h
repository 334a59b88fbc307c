#pragma once
// A table of sines and cosines around the lathe's circumference, for one segment count. Each
// mesh builder keeps its own, so pieces with different segment counts never share one.

#include <span>
#include <vector>

namespace ww {

class SinCosTable {
public:
    SinCosTable() = default;
    explicit SinCosTable(int n) { Calculate(n); }

    // Fills n + 1 entries for n segments (entry n repeats angle 0, the ring's seam); the same n
    // again changes nothing, another n makes the table anew.
    void Calculate(int n);
    [[nodiscard]] bool Calculated() const { return segments_ > 0; }
    // Reading before Calculate or outside 0..n is a programming error (assert); it then reads 0.
    [[nodiscard]] float GetSinValue(int i) const;
    [[nodiscard]] float GetCosValue(int i) const;
    // The whole table for loops that read every entry (empty before Calculate).
    [[nodiscard]] std::span<const float> SinValues() const { return sinValues; }
    [[nodiscard]] std::span<const float> CosValues() const { return cosValues; }

private:
    std::vector<float> sinValues;
    std::vector<float> cosValues;
    int segments_ = 0;
};

}  // namespace ww
