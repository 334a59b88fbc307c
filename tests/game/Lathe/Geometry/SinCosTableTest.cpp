#include "game/Lathe/Geometry/SinCosTable.h"

#include "GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ww {
namespace {

// One full turn of n segments, entry n the seam again; another count makes the table anew (two
// pieces of different counts each get their own).
TEST(SinCosTable, HoldsOneTurnForItsSegmentCount) {
    for (const int n : {50, 20}) {
        SinCosTable table(50);
        table.Calculate(n);
        const int half = n / 2;
        ASSERT_EQ(table.SinValues().size(), static_cast<std::size_t>(n + 1)) << n;
        ASSERT_EQ(table.CosValues().size(), static_cast<std::size_t>(n + 1)) << n;
        EXPECT_FLOAT_EQ(table.GetSinValue(0), 0.0f);
        EXPECT_FLOAT_EQ(table.GetCosValue(0), 1.0f);
        EXPECT_NEAR(table.GetSinValue(half), 0.0f, 1e-6f) << "half a turn of " << n;
        EXPECT_FLOAT_EQ(table.GetCosValue(half), -1.0f);
        EXPECT_FLOAT_EQ(table.GetSinValue(5), std::sin(6.2831855f / static_cast<float>(n) * 5.0f));
        EXPECT_NEAR(table.GetSinValue(n), 0.0f, 1e-6f);
        EXPECT_FLOAT_EQ(table.GetCosValue(n), 1.0f);
    }
}

TEST(SinCosTable, ReadingOutsideTheTableAssertsAndReadsZero) {
    const SinCosTable table(50);
    AssertRecorder asserts;
    EXPECT_EQ(table.GetSinValue(51), 0.0f);
    EXPECT_EQ(table.GetCosValue(-1), 0.0f);
    EXPECT_EQ(asserts.messages.size(), 2u);
    EXPECT_FLOAT_EQ(table.GetCosValue(50), 1.0f);
    EXPECT_EQ(asserts.messages.size(), 2u);
    EXPECT_EQ(SinCosTable().GetSinValue(0), 0.0f) << "nothing calculated yet";
    EXPECT_EQ(asserts.messages.size(), 3u);
}

}  // namespace
}  // namespace ww
