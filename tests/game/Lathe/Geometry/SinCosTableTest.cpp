#include "game/Lathe/Geometry/SinCosTable.h"

#include "GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ww {
namespace {

// The table is process-wide; every test of this program uses 50 segments.
TEST(SinCosTable, FirstCalculateFixesTheTable) {
    SinCosTable::Calculate(50);
    SinCosTable::Calculate(20);
    ASSERT_EQ(SinCosTable::SinValues().size(), 51u);
    ASSERT_EQ(SinCosTable::CosValues().size(), 51u);
    EXPECT_FLOAT_EQ(SinCosTable::GetSinValue(0), 0.0f);
    EXPECT_FLOAT_EQ(SinCosTable::GetCosValue(0), 1.0f);
    EXPECT_NEAR(SinCosTable::GetSinValue(25), 0.0f, 1e-6f);  // half a turn of 50
    EXPECT_FLOAT_EQ(SinCosTable::GetCosValue(25), -1.0f);
    EXPECT_FLOAT_EQ(SinCosTable::GetSinValue(5), std::sin(6.2831855f / 50.0f * 5.0f));
    // Entry n closes the ring: the same angle as entry 0, up to the rounding of 2*pi.
    EXPECT_NEAR(SinCosTable::GetSinValue(50), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(SinCosTable::GetCosValue(50), 1.0f);
}

TEST(SinCosTable, ReadingOutsideTheTableAssertsAndReadsZero) {
    SinCosTable::Calculate(50);
    AssertRecorder asserts;
    EXPECT_EQ(SinCosTable::GetSinValue(51), 0.0f);
    EXPECT_EQ(SinCosTable::GetCosValue(-1), 0.0f);
    EXPECT_EQ(asserts.messages.size(), 2u);
    EXPECT_FLOAT_EQ(SinCosTable::GetCosValue(50), 1.0f);
    EXPECT_EQ(asserts.messages.size(), 2u);
}

}  // namespace
}  // namespace ww
