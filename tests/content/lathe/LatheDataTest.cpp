// The lathe's level data: every pattern is one the chisel can cut, an uncut blank fails it, a
// careless cut fails it and a careful cut passes it; the tables hold what the HUD shows.

#include "content/lathe/LatheData.h"

#include "game/Lathe/Geometry/AccuracyEvaluator.h"
#include "game/Lathe/Play/EvaluatingState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace ww {
namespace {

namespace D = lathe_data;

// A profile surface as the cut leaves it: the two end corners plus the surface between them.
std::vector<glm::vec2> Profile(const std::vector<glm::vec2>& surface) {
    std::vector<glm::vec2> out;
    const float half = 0.5f * D::kBlankLength;
    out.push_back({-half, surface.front().y});
    for (const glm::vec2& p : surface) {
        if (p.x > -half && p.x < half) out.push_back(p);
    }
    out.push_back({half, surface.back().y});
    return out;
}

// The pattern's radius at x, by its own points.
float RadiusAt(const std::vector<glm::vec2>& q, float x) {
    if (x <= q.front().x) return q.front().y;
    for (std::size_t i = 1; i < q.size(); ++i) {
        if (x <= q[i].x) return q[i - 1].y + (q[i].y - q[i - 1].y) * (x - q[i - 1].x) / (q[i].x - q[i - 1].x);
    }
    return q.back().y;
}

TEST(LatheData, EveryPatternFailsUncutAndCarelessAndPassesCareful) {
    const auto patterns = D::Patterns();
    ASSERT_EQ(patterns->size(), static_cast<std::size_t>(D::kLevelCount));
    const float half = 0.5f * D::kBlankLength;
    for (int level = 1; level <= D::kLevelCount; ++level) {
        SCOPED_TRACE(D::PatternTitle(level));
        const auto it = patterns->find(PatternShape::ResourceName(level));
        ASSERT_NE(it, patterns->end());
        const PatternShape& pattern = it->second;
        const std::vector<glm::vec2> q = pattern.TransformedPoints();
        ASSERT_GE(q.size(), 2u);
        for (const glm::vec2& p : q) {
            EXPECT_GT(p.x, -half);
            EXPECT_LT(p.x, half);
            EXPECT_GE(p.y, D::kMinimumRadius + 0.05f) << "the chisel stops short of the core";
            EXPECT_LT(p.y, D::kBlankRadius);
        }

        const float uncut = AccuracyEvaluator::CalculateAccuracy(
            std::optional<std::vector<glm::vec2>>{{{-half, D::kBlankRadius}, {half, D::kBlankRadius}}}, &pattern);
        // Careless: the whole piece taken down evenly to the pattern's mean radius.
        float mean = 0.0f;
        for (const glm::vec2& p : q) mean += p.y;
        mean /= static_cast<float>(q.size());
        std::vector<glm::vec2> flat;
        for (float x = -half; x <= half; x += 0.05f) flat.push_back({x, mean});
        const float careless = AccuracyEvaluator::CalculateAccuracy(Profile(flat), &pattern);
        // Careful: the surface within a tenth of the tolerance of the pattern, as a slow cut
        // leaves it (many small steps).
        std::vector<glm::vec2> close;
        for (float x = -half; x <= half; x += 0.013f) {
            close.push_back({x, RadiusAt(q, x) + 0.1f * pattern.tolerance * std::sin(40.0f * x)});
        }
        const float careful = AccuracyEvaluator::CalculateAccuracy(Profile(close), &pattern);

        EXPECT_FALSE(EvaluatingState::Judge(uncut).passed) << uncut;
        EXPECT_FALSE(EvaluatingState::Judge(careless).passed) << careless;
        EXPECT_TRUE(EvaluatingState::Judge(careful).passed) << careful;
        EXPECT_LT(uncut, careless + 0.05f);
        EXPECT_GT(careful, 0.7f);
    }
}

TEST(LatheData, TablesHoldWhatTheBarsShow) {
    const auto chisels = D::MakeChiselTable({}, nullptr);
    ASSERT_GE(chisels->Count(), 4);
    for (const char* name : {"Round", "Square", "V", "Skew"})
        EXPECT_NE(chisels->FindChiselInfoWithName(name), nullptr) << name;
    EXPECT_GE(D::MakeColorTable()->Count(), 8);
    EXPECT_EQ(D::BackgroundColors().size(), static_cast<std::size_t>(D::kLevelCount));
    // Every head is convex and counter-clockwise, as the sweep needs.
    for (const D::ChiselHead& head : D::ChiselHeads()) {
        const auto& o = head.outline;
        for (std::size_t i = 0; i < o.size(); ++i) {
            const glm::vec2 a = o[i], b = o[(i + 1) % o.size()], c = o[(i + 2) % o.size()];
            const glm::vec2 u = b - a, v = c - b;
            EXPECT_GT(u.x * v.y - u.y * v.x, 0.0f) << head.name << " at " << i;
        }
    }
}

}  // namespace
}  // namespace ww
