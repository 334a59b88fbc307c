#pragma once
// Helpers shared by the lathe geometry tests.

#include "engine/core/Log.h"
#include "game/Lathe/Geometry/IntPoint.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace ww {

inline void PrintTo(const IntPoint& p, std::ostream* os) {
    *os << "(" << p.X << ", " << p.Y << ")";
}

// Records programmer-error asserts instead of aborting, for the life of the object.
class AssertRecorder {
public:
    AssertRecorder() {
        SetAssertHandler(
            [this](const char*, const std::string& message, const char*, int) { messages.push_back(message); });
    }
    ~AssertRecorder() { SetAssertHandler({}); }
    AssertRecorder(const AssertRecorder&) = delete;
    AssertRecorder& operator=(const AssertRecorder&) = delete;

    std::vector<std::string> messages;
};

// Twice the signed area in integer steps; positive when counter-clockwise with y up.
inline long double DoubleArea(const IntPolygon& p) {
    long double sum = 0;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        sum += static_cast<long double>(p[j].X) * p[i].Y - static_cast<long double>(p[i].X) * p[j].Y;
    }
    return sum;
}

}  // namespace ww
