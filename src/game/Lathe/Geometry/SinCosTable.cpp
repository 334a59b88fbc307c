/*
 * Tabulates sine and cosine at equal angle steps over one full turn; Calculate has to run before
 * the two getters, which share one range-checked read.
 */
#include "game/Lathe/Geometry/SinCosTable.h"

#include "engine/core/Log.h"

#include <cmath>
#include <string>

namespace ww {

void SinCosTable::Calculate(int n) {
    if (n == segments_) return;
    WW_ASSERT(n > 0, "SinCosTable::Calculate needs at least one segment, got " + std::to_string(n));
    // Where the assert lets execution go on, a bad count leaves the earlier table and its segment
    // count untouched.
    if (n <= 0) return;
    segments_ = n;
    sinValues.assign(static_cast<std::size_t>(n) + 1, 0.0f);
    cosValues.assign(static_cast<std::size_t>(n) + 1, 0.0f);
    // With n = 4 the step is about 1.5708, so entries 0 to 4 hold 0, 90, 180, 270 and 360 degrees.
    // The last is computed, not copied, so its sine is only close to 0.
    const float step = 6.2831855f / static_cast<float>(n);
    for (int i = 0; i <= n; ++i) {
        const float angle = step * static_cast<float>(i);
        sinValues[static_cast<std::size_t>(i)] = std::sin(angle);
        cosValues[static_cast<std::size_t>(i)] = std::cos(angle);
    }
}

namespace {
float Read(const std::vector<float>& values, int i, const char* what) {
    const bool inRange = i >= 0 && static_cast<std::size_t>(i) < values.size();
    WW_ASSERT(inRange, std::string(what) + " index " + std::to_string(i) + " outside the table of " +
                           std::to_string(values.size()) + " entries (was Calculate called?)");
    return inRange ? values[static_cast<std::size_t>(i)] : 0.0f;
}
}  // namespace

float SinCosTable::GetSinValue(int i) const {
    return Read(sinValues, i, "SinCosTable::GetSinValue");
}
float SinCosTable::GetCosValue(int i) const {
    return Read(cosValues, i, "SinCosTable::GetCosValue");
}

}  // namespace ww
