#pragma once
// One process-wide table of sines and cosines around the lathe's circumference. The first
// Calculate fixes it for the whole run, so every lathe piece must share one segment count.

#include <span>
#include <vector>

namespace ww {

class SinCosTable {
public:
    // Fills n + 1 entries for n segments (entry n repeats angle 0, the ring's seam). Only the
    // first call counts; later calls, whatever their n, change nothing.
    static void Calculate(int n);
    [[nodiscard]] static bool Calculated() { return calculated; }
    // Reading before Calculate or outside 0..n is a programming error (assert); it then reads 0.
    [[nodiscard]] static float GetSinValue(int i);
    [[nodiscard]] static float GetCosValue(int i);
    // The whole table for loops that read every entry (empty before Calculate).
    [[nodiscard]] static std::span<const float> SinValues() { return sinValues; }
    [[nodiscard]] static std::span<const float> CosValues() { return cosValues; }

private:
    static inline std::vector<float> sinValues;
    static inline std::vector<float> cosValues;
    static inline bool calculated = false;
};

}  // namespace ww
