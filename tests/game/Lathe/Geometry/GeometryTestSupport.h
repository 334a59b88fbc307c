#pragma once
// Helpers shared by the lathe geometry tests.

#include "engine/core/Log.h"
#include "game/Lathe/Geometry/IntPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

namespace ww {

// How much area rounding a cut's new vertices to whole steps may move, in square steps. Each new
// vertex moves by at most a step (to the nearest step, or a step below the axis rather than onto
// it), which sweeps at most half a step along each of its two edges; those edges are pieces of
// the sweep's edges and of the subject's edges that reach the sweep. (Bending an edge through a
// vertex less than a step from it stays within the same.)
inline double RoundingAllowance(const IntPolygon& subject, const IntPolygon& sweep) {
    const auto length = [](const IntPoint& a, const IntPoint& b) {
        return std::hypot(static_cast<double>(b.X - a.X), static_cast<double>(b.Y - a.Y));
    };
    IntPoint lo = sweep.empty() ? IntPoint{} : sweep[0];
    IntPoint hi = lo;
    double sum = 16.0;
    for (std::size_t i = 0; i < sweep.size(); ++i) {
        lo = {std::min(lo.X, sweep[i].X - 1), std::min(lo.Y, sweep[i].Y - 1)};
        hi = {std::max(hi.X, sweep[i].X + 1), std::max(hi.Y, sweep[i].Y + 1)};
        sum += length(sweep[i], sweep[(i + 1) % sweep.size()]);
    }
    for (std::size_t i = 0; i < subject.size(); ++i) {
        const IntPoint& a = subject[i];
        const IntPoint& b = subject[(i + 1) % subject.size()];
        if (std::max(a.X, b.X) >= lo.X && std::min(a.X, b.X) <= hi.X && std::max(a.Y, b.Y) >= lo.Y &&
            std::min(a.Y, b.Y) <= hi.Y) {
            sum += length(a, b);
        }
    }
    return sum;
}

// Where a ring is not simple, as a message ("" when it is). Two edges may meet only where they
// follow each other, or at a vertex the ring visits twice (a notch pinched shut), and never run
// along each other. Only edges that meet `lo`..`hi` are tested against the rest: a cut changes
// nothing outside its own box, and the ring was simple there before.
inline std::string NotSimple(const IntPolygon& p, IntPoint lo, IntPoint hi) {
    using Wide = __int128;
    const auto cross = [](const IntPoint& a, const IntPoint& b, const IntPoint& c) {
        return static_cast<Wide>(b.X - a.X) * (c.Y - a.Y) - static_cast<Wide>(b.Y - a.Y) * (c.X - a.X);
    };
    const auto sign = [](Wide v) { return (v > 0) - (v < 0); };
    const auto within = [](const IntPoint& a, const IntPoint& b, const IntPoint& q) {
        return std::min(a.X, b.X) <= q.X && q.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= q.Y &&
               q.Y <= std::max(a.Y, b.Y);
    };
    const std::size_t n = p.size();
    const auto text = [](const IntPoint& q) { return "(" + std::to_string(q.X) + ", " + std::to_string(q.Y) + ")"; };
    for (std::size_t i = 0; i < n; ++i) {
        const IntPoint& a = p[i];
        const IntPoint& b = p[(i + 1) % n];
        if (std::max(a.X, b.X) < lo.X || std::min(a.X, b.X) > hi.X || std::max(a.Y, b.Y) < lo.Y ||
            std::min(a.Y, b.Y) > hi.Y) {
            continue;
        }
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            const IntPoint& c = p[j];
            const IntPoint& d = p[(j + 1) % n];
            const int o1 = sign(cross(a, b, c));
            const int o2 = sign(cross(a, b, d));
            const int o3 = sign(cross(c, d, a));
            const int o4 = sign(cross(c, d, b));
            const std::string where = "edges " + text(a) + "-" + text(b) + " and " + text(c) + "-" + text(d);
            if (o1 == 0 && o2 == 0) {
                // In line: they may share an end, never a stretch.
                const bool overlap = (within(a, b, c) && c != a && c != b) || (within(a, b, d) && d != a && d != b) ||
                                     (within(c, d, a) && a != c && a != d) || (a == c && b == d) || (a == d && b == c);
                if (overlap) return "overlapping " + where;
                continue;
            }
            if (o1 * o2 > 0 || o3 * o4 > 0) continue;
            // They meet. Allowed only at a shared end.
            const bool sharedEnd = a == c || a == d || b == c || b == d;
            if (!sharedEnd) return "crossing " + where;
        }
    }
    // A point visited twice must close a loop that runs clockwise (a void pinched shut) on one
    // side or the other; two loops that both hold material are a second piece riding on the
    // first.
    Wide total = 0;
    for (std::size_t k = 0, l = n - 1; k < n; l = k++)
        total += static_cast<Wide>(p[l].X) * p[k].Y - static_cast<Wide>(p[k].X) * p[l].Y;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            if (p[i] != p[j]) continue;
            Wide loop = 0;
            for (std::size_t k = i; k < j; ++k) {
                loop += static_cast<Wide>(p[k].X) * p[k + 1].Y - static_cast<Wide>(p[k + 1].X) * p[k].Y;
            }
            if (loop > 0 && total - loop > 0) return "a piece riding on the ring at " + text(p[i]);
        }
    }
    return "";
}

}  // namespace ww
