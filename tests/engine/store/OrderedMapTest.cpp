/*
 * Pins down the rules of a map that keeps its entries in order of first insertion and also finds
 * them by key and by position. The tests edit small maps, then read them back through iteration,
 * KeyAt and IndexOf, which must agree after every edit. Keys match by ==, which matters for float
 * cells, and two maps are equal only if their order is equal too.
 */
#include "engine/store/OrderedMap.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace ww {
namespace {

// Collects keys through the iterators and not through KeyAt, so the order seen by a range-for is
// what gets checked.
template <class K, class V>
std::vector<K> KeysOf(const OrderedMap<K, V>& map) {
    std::vector<K> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
}

TEST(OrderedMap, EnumeratesInOrderOfFirstInsertion) {
    OrderedMap<std::string, int> map;
    map.Set("c", 1);
    map.Set("a", 2);
    map.Set("b", 3);
    map.Set("a", 20);  // reassigning keeps the place
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(KeysOf(map), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(*map.Find("a"), 20);

    EXPECT_TRUE(map.Remove("c"));
    map.Set("c", 10);  // back at the end, not at its old place
    EXPECT_EQ(KeysOf(map), (std::vector<std::string>{"a", "b", "c"}));

    EXPECT_TRUE(map.Remove("b"));  // removing from the middle closes the gap in order
    ASSERT_EQ(map.Count(), 2u);
    EXPECT_EQ(map.KeyAt(0), "a");
    EXPECT_EQ(map.KeyAt(1), "c");
    EXPECT_EQ(map.ValueAt(1), 10);
    EXPECT_FALSE(map.Remove("b"));
}

TEST(OrderedMap, AddRefusesAnExistingKeyAndKeepsItsValue) {
    OrderedMap<int, bool> map;
    EXPECT_TRUE(map.Add(4, true));
    EXPECT_TRUE(map.Add(2, false));
    EXPECT_FALSE(map.Add(4, false));
    EXPECT_EQ(map.Count(), 2u);
    EXPECT_EQ(map.KeyAt(0), 4);
    EXPECT_TRUE(map.ValueAt(0));
}

TEST(OrderedMap, TryGetLeavesTheOutputAloneWhenTheKeyIsMissing) {
    OrderedMap<int, int> map{{1, 10}, {2, 20}};
    // A value the map does not hold, so any write to it on a miss would show.
    int out = -5;
    EXPECT_FALSE(map.TryGet(3, out));
    EXPECT_EQ(out, -5);
    EXPECT_TRUE(map.TryGet(2, out));
    EXPECT_EQ(out, 20);
    EXPECT_TRUE(map.Contains(1));
    EXPECT_FALSE(map.Contains(3));
    EXPECT_EQ(map.Find(3), nullptr);
}

TEST(OrderedMap, VectorKeysMatchByExactFloatEquality) {
    OrderedMap<glm::vec2, int> map;
    const glm::vec2 cell(1.0f, 2.5f);
    map.Set(cell, 7);

    // The nearest float above is a different cell, however close.
    const glm::vec2 neighbour(std::nextafter(1.0f, 2.0f), 2.5f);
    EXPECT_FALSE(map.Contains(neighbour));
    EXPECT_TRUE(map.Add(neighbour, 8));

    // Equality, not bit identity: negative zero is the same cell as zero.
    map.Set(glm::vec2(0.0f, 0.0f), 1);
    // The two zeros differ in their sign bit, so a hash taken from the raw bits would miss this
    // key.
    EXPECT_TRUE(map.Contains(glm::vec2(-0.0f, 0.0f)));

    int value = 0;
    EXPECT_TRUE(map.TryGet(glm::vec2(1.0f, 2.5f), value));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(map.Count(), 3u);
}

TEST(OrderedMap, EveryKeyStaysFindableAtItsPositionAcrossRemovalsAndReinsertions) {
    OrderedMap<int, int> map;
    for (int i = 0; i < 100; ++i) map.Add(i, i * 10);
    // Drops 0, 3, ... 99, which is 34 of 100 keys. Everything behind a removed key moves forward,
    // so stored positions have to be brought up to date; the loop below checks all 67 keys left
    // after 0 returns.
    for (int i = 0; i < 100; i += 3) map.Remove(i);
    map.Add(0, -1);  // back at the end
    for (std::size_t i = 0; i < map.Count(); ++i) EXPECT_EQ(map.IndexOf(map.KeyAt(i)), i);
    EXPECT_EQ(map.KeyAt(map.Count() - 1), 0);
    EXPECT_FALSE(map.Contains(3));
    EXPECT_EQ(*map.Find(4), 40);

    OrderedMap<glm::vec2, int> cells;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(cells.Add(glm::vec2(nan, 0.0f), 1));
    EXPECT_TRUE(cells.Add(glm::vec2(nan, 0.0f), 2)) << "a NaN key equals nothing, so it is never found again";
    EXPECT_FALSE(cells.Contains(glm::vec2(nan, 0.0f)));
    EXPECT_EQ(cells.Count(), 2u);
}

TEST(OrderedMap, EqualityDependsOnOrder) {
    const OrderedMap<int, int> ab{{1, 1}, {2, 2}};
    const OrderedMap<int, int> ba{{2, 2}, {1, 1}};
    EXPECT_EQ(ab, (OrderedMap<int, int>{{1, 1}, {2, 2}}));
    EXPECT_FALSE(ab == ba);
}

}  // namespace
}  // namespace ww
