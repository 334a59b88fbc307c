#include "game/Lathe/Geometry/TurningProfile.h"

#include "GeometryTestSupport.h"
#include "game/Lathe/Geometry/ChiselSweep.h"
#include "game/Lathe/Geometry/MathExtension.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ww {
namespace {

// A whole blank of width 1 and height 1 at (0, 0), with a listener that counts its calls.
class TurningProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        profile.AddPostShapeChangeAction([this] { ++changes; });
        profile.ResetState(origin);
        changes = 0;
    }

    // Integer rectangle from scene corners; counter-clockwise.
    static IntPolygon Rect(float x0, float y0, float x1, float y1) {
        return {MathExtension::ToVector2i(glm::vec2(x0, y0)), MathExtension::ToVector2i(glm::vec2(x1, y0)),
                MathExtension::ToVector2i(glm::vec2(x1, y1)), MathExtension::ToVector2i(glm::vec2(x0, y1))};
    }

    void ExpectBuffersMatchPolygon() const {
        const IntPolygon* polygon = profile.Polygon();
        if (!polygon) {
            EXPECT_TRUE(profile.Edge().empty());
            EXPECT_TRUE(profile.Bounds().empty());
            return;
        }
        const std::size_t n = polygon->size();
        ASSERT_EQ(profile.Edge().size(), n - 2);
        for (std::size_t k = 0; k + 2 < n; ++k) {
            const glm::vec2 p = MathExtension::ToVector2((*polygon)[k + 1]);
            EXPECT_EQ(profile.Edge()[k], glm::vec2(p.x, -p.y));
        }
        ASSERT_EQ(profile.Bounds().size(), n > 3 ? n - 3 : 0);
        for (std::size_t k = 0; k + 1 < profile.Edge().size(); ++k) {
            const glm::vec2 a = profile.Edge()[k];
            const glm::vec2 b = profile.Edge()[k + 1];
            EXPECT_EQ(profile.Bounds()[k].pointA, glm::vec2(std::min(a.x, b.x), std::min(-a.y, -b.y)));
            EXPECT_EQ(profile.Bounds()[k].pointB, glm::vec2(std::max(a.x, b.x), std::max(-a.y, -b.y)));
        }
    }

    TurningProfile profile;
    glm::vec2 origin{0.0f, 0.0f};
    int changes = 0;
};

TEST_F(TurningProfileTest, WholeBlank) {
    EXPECT_EQ(*profile.Polygon(), (IntPolygon{{-2048, 0}, {-2048, -4096}, {2048, -4096}, {2048, 0}}));
    EXPECT_EQ(profile.Edge(), (std::vector<glm::vec2>{{-0.5f, 1.0f}, {0.5f, 1.0f}}));
    ASSERT_EQ(profile.Bounds().size(), 1u);
    EXPECT_EQ(profile.Bounds()[0].pointA, glm::vec2(-0.5f, -1.0f));
    EXPECT_EQ(profile.Bounds()[0].pointB, glm::vec2(0.5f, -1.0f));
    const auto points = profile.Points();
    ASSERT_TRUE(points.has_value());
    EXPECT_EQ(*points, profile.Edge());
    EXPECT_NE(points->data(), profile.Edge().data());  // a copy, not the shared buffer
}

TEST_F(TurningProfileTest, BlankAroundAnotherPositionAndSize) {
    profile.width = 2.0f;
    profile.height = 0.5f;
    profile.ResetState({1.0f, 0.25f});
    EXPECT_EQ(*profile.Polygon(), (IntPolygon{{0, 1024}, {0, -1024}, {8192, -1024}, {8192, 1024}}));
    // Radii measured from the axis at y = 0.25: the blank's height.
    EXPECT_EQ(profile.Edge(), (std::vector<glm::vec2>{{0.0f, 0.5f}, {2.0f, 0.5f}}));
    EXPECT_EQ(changes, 1);
}

TEST_F(TurningProfileTest, NotchAddsItsVerticesLeftToRight) {
    profile.Clip(Rect(-0.1f, -1.1f, 0.1f, -0.9f), origin);
    EXPECT_EQ(changes, 1);
    ASSERT_NE(profile.Polygon(), nullptr);
    EXPECT_EQ(*profile.Polygon(), (IntPolygon{{-2048, 0},
                                              {-2048, -4096},
                                              {-409, -4096},
                                              {-409, -3686},
                                              {409, -3686},
                                              {409, -4096},
                                              {2048, -4096},
                                              {2048, 0}}));
    const float d = 3686.0f / 4096.0f;
    const float s = 409.0f / 4096.0f;
    EXPECT_EQ(profile.Edge(),
              (std::vector<glm::vec2>{{-0.5f, 1.0f}, {-s, 1.0f}, {-s, d}, {s, d}, {s, 1.0f}, {0.5f, 1.0f}}));
    ExpectBuffersMatchPolygon();
}

TEST_F(TurningProfileTest, ThroughCutRightOfCentreKeepsThePieceSpanningIt) {
    profile.Clip(Rect(0.2f, -1.5f, 0.3f, 0.5f), origin);
    EXPECT_EQ(changes, 1);
    ASSERT_NE(profile.Polygon(), nullptr);
    const std::int64_t cut = MathExtension::ToVector2i(glm::vec2(0.2f, 0.0f)).X;
    EXPECT_EQ(*profile.Polygon(), (IntPolygon{{-2048, 0}, {-2048, -4096}, {cut, -4096}, {cut, 0}}));
    ExpectBuffersMatchPolygon();
}

TEST_F(TurningProfileTest, ThroughCutLeftOfCentreKeepsTheRightPiece) {
    profile.Clip(Rect(-0.3f, -1.5f, -0.2f, 0.5f), origin);
    ASSERT_NE(profile.Polygon(), nullptr);
    const std::int64_t cut = MathExtension::ToVector2i(glm::vec2(-0.2f, 0.0f)).X;
    EXPECT_EQ(*profile.Polygon(), (IntPolygon{{cut, 0}, {cut, -4096}, {2048, -4096}, {2048, 0}}));
}

TEST_F(TurningProfileTest, CutThroughTheCentreLeavesNothingAndStaysEmpty) {
    profile.Clip(Rect(-0.1f, -1.5f, 0.1f, 0.5f), origin);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(profile.Polygon(), nullptr);
    EXPECT_TRUE(profile.Edge().empty());
    EXPECT_TRUE(profile.Bounds().empty());
    EXPECT_FALSE(profile.Points().has_value());
    EXPECT_FALSE(profile.OverlapChisel(BoundingBox({-10.0f, -10.0f}, {10.0f, 10.0f})));

    profile.Clip(Rect(-0.4f, -1.5f, 0.4f, 0.5f), origin);  // nothing left to cut: no change
    EXPECT_EQ(changes, 1);

    profile.ResetState(origin);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(profile.Edge().size(), 2u);
}

TEST_F(TurningProfileTest, SweepRemovingEverythingStillNotifiesOnce) {
    profile.Clip(Rect(-1.0f, -2.0f, 1.0f, 1.0f), origin);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(profile.Polygon(), nullptr);
    EXPECT_TRUE(profile.Edge().empty());
}

TEST_F(TurningProfileTest, FreedOuterRingIsNotKeptEvenThoughItSpansTheCentre) {
    // A notch near the left end, then a stroke along the whole length below the axis that
    // separates an outer ring from the core. Part of the ring spans x0 but floats off the axis.
    profile.Clip(Rect(-0.35f, -1.1f, -0.25f, -0.6f), origin);
    profile.Clip(Rect(-0.6f, -0.7f, 0.6f, -0.5f), origin);
    ASSERT_NE(profile.Polygon(), nullptr);
    const std::int64_t depth = MathExtension::ToVector2i(glm::vec2(0.0f, -0.5f)).Y;
    EXPECT_EQ(*profile.Polygon(), (IntPolygon{{-2048, 0}, {-2048, depth}, {2048, depth}, {2048, 0}}));
    ExpectBuffersMatchPolygon();
}

TEST_F(TurningProfileTest, SweepWhollyInsideTheMaterialLeavesTheShapeAsItWas) {
    const IntPolygon before = *profile.Polygon();
    profile.Clip(Rect(-0.1f, -0.6f, 0.1f, -0.4f), origin);
    EXPECT_EQ(changes, 1);
    ASSERT_NE(profile.Polygon(), nullptr);
    EXPECT_EQ(*profile.Polygon(), before);
}

TEST_F(TurningProfileTest, RefusedDifferenceKeepsTheProfileAndSkipsListeners) {
    LogCapture log;
    SetLogToStderr(false);
    const std::int64_t huge = std::int64_t{1} << 62;
    profile.Clip(IntPolygon{{-huge, 0}, {-huge, -huge}, {huge, -huge}}, origin);
    SetLogToStderr(true);
    EXPECT_EQ(log.CountAtLevel(LogLevel::Error), 1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(profile.Polygon()->size(), 4u);
    EXPECT_EQ(profile.Edge().size(), 2u);
}

TEST_F(TurningProfileTest, OverlapWalksTheSurfaceBoxesIncludingTouching) {
    profile.Clip(Rect(-0.1f, -1.1f, 0.1f, -0.9f), origin);  // notch floor at -3686/4096
    const float floor = -3686.0f / 4096.0f;
    EXPECT_TRUE(profile.OverlapChisel(BoundingBox({-0.05f, floor}, {0.05f, floor + 0.1f})));  // touches
    EXPECT_FALSE(profile.OverlapChisel(BoundingBox({-0.05f, floor + 0.001f}, {0.05f, 0.0f})));
    EXPECT_TRUE(profile.OverlapChisel(BoundingBox({0.3f, -1.2f}, {0.4f, -1.0f})));  // touches the surface
    // Across the left end face, below the surface's boxes: the end faces carry boxes too.
    EXPECT_TRUE(profile.OverlapChisel(BoundingBox({-0.7f, -0.6f}, {-0.45f, -0.4f})));
    EXPECT_TRUE(profile.OverlapChisel(BoundingBox({0.5f, -0.3f}, {0.6f, -0.2f})));  // touches the right one
    EXPECT_FALSE(profile.OverlapChisel(BoundingBox({-0.7f, -0.6f}, {-0.51f, -0.4f})));
    EXPECT_FALSE(profile.OverlapChisel(BoundingBox::Empty()));
}

TEST_F(TurningProfileTest, ListenersRunInOrderAndOneAddedWhileRunningWaitsForTheNextChange) {
    std::vector<int> calls;
    TurningProfile p;
    p.AddPostShapeChangeAction([&] { calls.push_back(1); });
    p.AddPostShapeChangeAction([&] {
        calls.push_back(2);
        if (calls.size() == 2) p.AddPostShapeChangeAction([&] { calls.push_back(3); });
    });
    p.ResetState(origin);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    p.PostShapeChange();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1, 2, 3}));

    TurningProfile silent;
    silent.PostShapeChange();  // no listeners: nothing happens
}

TEST_F(TurningProfileTest, StartKeepsAPreparedPolygonOrResets) {
    TurningProfile prepared;
    int notified = 0;
    prepared.AddPostShapeChangeAction([&] { ++notified; });
    const IntPolygon triangle{{-2048, 0}, {0, -4096}, {2048, 0}};
    prepared.SetPolygon(triangle);
    prepared.Start(origin);
    EXPECT_EQ(*prepared.Polygon(), triangle);
    EXPECT_EQ(prepared.Edge(), (std::vector<glm::vec2>{{0.0f, 1.0f}}));
    EXPECT_TRUE(prepared.Bounds().empty());
    EXPECT_EQ(notified, 1);

    TurningProfile unprepared;
    unprepared.SetPolygon({{0, 0}, {1, 1}});
    unprepared.Start(origin);
    EXPECT_EQ(unprepared.Polygon()->size(), 4u);
    EXPECT_EQ(unprepared.Edge().size(), 2u);
}

TEST_F(TurningProfileTest, RepeatedCutsReuseTheirBuffers) {
    // Grow everything to its working size, then check that further cuts do not reallocate.
    IntPolygon sweep;
    BoundingBox bound;
    const std::vector<glm::vec2> head{{-0.02f, -0.02f}, {0.02f, -0.02f}, {0.02f, 0.02f}, {-0.02f, 0.02f}};
    auto stroke = [&](float x) {
        BuildChiselSweep(head, {x, -1.05f}, {x + 0.01f, -0.97f}, sweep, bound);
        if (profile.OverlapChisel(bound)) profile.Clip(sweep, origin);
    };
    for (int i = 0; i < 20; ++i) stroke(-0.4f + 0.04f * static_cast<float>(i));
    profile.ResetState(origin);
    for (int i = 0; i < 20; ++i) stroke(-0.4f + 0.04f * static_cast<float>(i));
    const glm::vec2* edge = profile.Edge().data();
    const BoundingBox* bounds = profile.Bounds().data();
    const std::size_t edgeCapacity = profile.Edge().capacity();
    profile.ResetState(origin);
    for (int i = 0; i < 20; ++i) stroke(-0.4f + 0.04f * static_cast<float>(i));
    EXPECT_EQ(profile.Edge().data(), edge);
    EXPECT_EQ(profile.Bounds().data(), bounds);
    EXPECT_EQ(profile.Edge().capacity(), edgeCapacity);
    ExpectBuffersMatchPolygon();
}

}  // namespace
}  // namespace ww

namespace ww {
namespace {

// Cuts where the exact difference separates a piece at a single point, or where rounding once
// decided it, and cuts at the axis and at x0; each holds on both cut paths.
struct CutCase {
    const char* name;
    IntPolygon subject;
    IntPolygon sweep;
    enum class Kept { Area, Subject, Polygon, Nothing } kept;
    double keptArea = 0;   // square steps, of the piece that must stay (Area)
    IntPolygon polygon{};  // the piece that must stay, exactly (Polygon)
};

const IntPolygon kBlank{{-2048, 0}, {-2048, -4096}, {2048, -4096}, {2048, 0}};

std::vector<CutCase> ContactCases() {
    using K = CutCase::Kept;
    std::vector<CutCase> cases;
    const struct {
        const char* name;
        IntPolygon subject;
        IntPolygon sweep;
        double keptArea;
    } areaCases[] = {
        // The sweep's corner lands exactly on the axis; the triangle left of it touches the
        // kept piece only there.
        {"sweep corner on the axis",
         {{-2048, 0},
          {-2048, -812},
          {-1307, -1154},
          {-1152, -960},
          {-134, -1010},
          {1440, -459},
          {1600, -192},
          {1848, -316},
          {2048, -246},
          {2048, 0}},
         {{-2560, -1216}, {-1600, -640}, {-1600, 0}, {-2560, -576}, {-2752, -896}, {-2688, -1152}},
         2879825.3},
        // Both crossings round onto one axis point: one boundary visiting it twice.
        {"crossings rounded onto one point",
         {{-2048, 0},
          {-2048, -4096},
          {2048, -4096},
          {2048, -384},
          {1088, -960},
          {1024, -704},
          {1088, -576},
          {2008, -24},
          {2014, 0}},
         {{1088, -960}, {1664, -384}, {1792, -192}, {1664, 0}, {1088, -576}, {1024, -704}},
         16285696.0},
        // A corner of the surface that the sweep covers by a fraction of a step survives the
        // rounding and holds a cut-off pocket on.
        {"vertex covered by less than a step",
         {{-1303, 0},     {-1277, -44},  {-2048, -41},   {-2048, -772}, {-1977, -846},  {-1972, -853},  {-1936, -916},
          {-1918, -1058}, {-1767, -939}, {-1583, -1027}, {-1582, -990}, {-1476, -1079}, {-1394, -1118}, {-722, -645},
          {-717, -651},   {-681, -714},  {-712, -1399},  {-623, -1488}, {-369, -1609},  {-337, -1499},  {-6, -1762},
          {5, -1739},     {217, -1890},  {304, -1932},   {270, -1739},  {1167, -642},   {1171, -649},   {1208, -712},
          {1393, -1311},  {2048, -1177}, {2048, -1098},  {1627, -765},  {1586, -696},   {1857, -146},   {1309, 0}},
         {{-2975, -1010}, {1090, -352}, {1054, -289}, {1049, -283}, {-3016, -941}},
         4093492.1},
        // A corner of the sweep pokes 0.1 of a step out through the right end face: the face is
        // cut between two crossings two steps apart, which round onto the corner itself.
        {"sweep corner a fraction of a step beyond an edge",
         {{609, 0},       {-1693, -1735}, {-1265, -2071}, {-1230, -2120}, {-1248, -2155}, {-1866, -2180},
          {-1946, -2117}, {-2047, -2241}, {-1410, -2656}, {-1375, -2705}, {-1143, -3543}, {-855, -3509},
          {-772, -3544},  {-737, -3593},  {-862, -4096},  {-81, -4096},   {589, -3149},   {681, -2811},
          {1251, -2743},  {1334, -2778},  {1369, -2827},  {1276, -3165},  {1258, -3200},  {624, -4096},
          {1283, -4096},  {2048, -2343},  {2048, 0}},
         {{733, -2887},
          {1094, -3132},
          {1712, -3107},
          {1730, -3072},
          {1696, -3023},
          {1334, -2778},
          {1251, -2743},
          {681, -2811}},
         10178450.5},
        // A crossing of two nearly parallel edges by the left end rounds 5 steps above the axis.
        {"crossing rounded above the axis",
         {{-1939, 0},
          {-1942, -40},
          {-1847, -220},
          {-1919, -1258},
          {1448, -2955},
          {1467, -2918},
          {1468, -2916},
          {2048, -2020},
          {2048, -2014},
          {1562, -1527},
          {1018, -388},
          {1018, 0}},
         {{-2798, -20},
          {-3435, -500},
          {-3436, -503},
          {-3437, -1435},
          {-2777, -1807},
          {-2141, -1326},
          {-2021, -1177},
          {-1938, 14},
          {-2069, 265}},
         7160469.7},
        // A sweep inside the wood whose corner touches the axis: the void meets the boundary only
        // there, closed by the wood around the axis, so nothing is cut.
        {"void touching the axis at a point",
         {{-2048, 0}, {-2048, -4096}, {2048, -4096}, {2048, -87}, {1965, -175}, {1683, 0}},
         {{1676, -448},
          {1020, 0},
          {33, -44},
          {12, -64},
          {669, -513},
          {1617, -1103},
          {1838, -867},
          {1850, -827},
          {1853, -814},
          {1828, -622}},
         16741668.0},
        // A tongue's tip is cut off by a sweep edge that passes exactly through the vertex at
        // its base: tip and piece touch only there, and the rounded edge passes a fraction of a
        // step beside that vertex. The tip falls away.
        {"tip cut off through a vertex on the sweep's edge",
         {{-2048, 0},
          {-2048, -4096},
          {2048, -4096},
          {2048, -1408},
          {1024, -2368},
          {-128, -2496},
          {-1280, -1792},
          {-1856, -1088},
          {-1728, -384},
          {-768, -512},
          {-192, -1216},
          {296, -1514},
          {411, -1407},
          {-64, -1280},
          {64, -576},
          {1024, -704},
          {1984, -960},
          {2048, -1152},
          {2048, 0}},
         {{-1856, -1088}, {2368, -5696}, {3520, -5568}, {3584, -5504}, {3456, -5120}, {-768, -512}, {-1728, -384}},
         7660276.3},
        // A sweep edge from the surface's last vertex runs almost along the last edge to the
        // axis corner; its rounded crossing with that edge lands left of the centre and must not
        // be read as the surface's end (the whole piece would fall).
        {"rounded crossing along the last edge",
         {{-2048, 0}, {-2048, -4096}, {-229, -4096}, {-560, -3600}, {93, -2521}, {374, -441}, {17, -638}, {-410, 0}},
         {{17, -638}, {162, -743}, {610, 278}, {590, 303}, {444, 409}, {-633, 431}, {-669, 388}},
         8239466.3},
        // The sweep takes the left axis corner and meets the axis a third of a step before the
        // right one: the axis edge rounds away to a point, and the piece still hangs there.
        {"axis edge rounded to a point",
         {{-2048, 0},    {-2048, -1182}, {-1312, -1862}, {-1265, -1783}, {-823, -1246}, {-434, -1034}, {-415, -1033},
          {-596, -2049}, {-443, -2330},  {-28, -1943},   {359, -1731},   {379, -1730},  {197, -2755},  {1540, -3676},
          {1484, -3987}, {1892, -3733},  {2042, -3651},  {2048, -3641},  {2048, -3498}, {1691, -3567}, {1595, -3516},
          {1446, -3369}, {1360, -3000},  {1397, -2870},  {1466, -2752},  {1508, -2697}, {-1149, 0}},
         {{-1145, 24},
          {-2245, 657},
          {-2265, 656},
          {-2653, 444},
          {-2723, 325},
          {-2759, 195},
          {-2673, -173},
          {-2524, -320},
          {-1424, -953},
          {-1328, -1004}},
         3652714.8},
        // A crossing a step below the axis corner is where the surface really begins.
        {"crossing a step below the axis corner",
         {{-382, 0},
          {-475, -358},
          {-404, -855},
          {461, -1147},
          {560, -1173},
          {561, -1181},
          {1513, -1502},
          {1555, -1794},
          {1623, -1848},
          {1689, -2313},
          {2048, -2407},
          {2048, 0}},
         {{611, -2031},
          {910, -1084},
          {800, -308},
          {-407, 5},
          {-680, -295},
          {-979, -1242},
          {-721, -2622},
          {270, -2596},
          {533, -2259}},
         2288041.5},
    };
    for (const auto& c : areaCases) cases.push_back({c.name, c.subject, c.sweep, K::Area, c.keptArea});
    // The chisel came in through an end face without cutting and now meets the axis inside the
    // wood. Around the axis the wood goes on, so the void is closed inside the piece: nothing is
    // cut, and the axis edge stays one edge (a notch in it would read as part of the surface).
    const struct {
        const char* name;
        IntPolygon sweep;
    } axisCases[] = {
        {"touching the axis", {{-409, -2457}, {409, -2457}, {409, 0}, {-409, 0}}},
        {"reaching past the axis", {{-409, -2457}, {409, -2457}, {409, 409}, {-409, 409}}},
        {"a corner on the axis", {{0, -2457}, {409, -1228}, {0, 0}, {-409, -1228}}},
        {"a corner on the left axis corner", {{-832, -768}, {-2048, 0}, {-1280, -1408}, {-64, -2176}, {128, -2176}}},
        // Its far crossing, 0.4 of a step from the left end, rounds onto the left corner.
        {"next to the left corner",
         {{-2249, 130},
          {-1716, -214},
          {-1178, 365},
          {-1261, 652},
          {-1455, 837},
          {-1988, 1182},
          {-2404, 680},
          {-2400, 500}}},
    };
    for (const auto& c : axisCases) cases.push_back({c.name, kBlank, c.sweep, K::Subject});
    // A cut through the whole depth from x0 to the right: the kept piece's surface ends on x0,
    // and a tie at x0 must not empty the lathe.
    cases.push_back({"surface ending exactly on the centre",
                     kBlank,
                     {{0, -5000}, {3000, -5000}, {3000, 1000}, {0, 1000}},
                     K::Polygon,
                     0,
                     {{-2048, 0}, {-2048, -4096}, {0, -4096}, {0, 0}}});
    // The sweep's own corner a step below the axis starts the surface at x = 1048, so both ends
    // lie right of the centre: that is a real end, not a rounded crossing to pass over.
    cases.push_back({"surface beginning right of the centre",
                     {{-132, 0}, {-810, -510}, {-2048, -637}, {-2048, -4096}, {2048, -4096}, {2048, 0}},
                     {{-1385, -110}, {-231, -131}, {1048, -1}, {857, 1329}, {391, 1468}, {-762, 1489}},
                     K::Nothing});
    return cases;
}

TEST(TurningProfileContacts, KeepsThePieceTheExactCutKeepsOnBothPaths) {
    for (const CutCase& c : ContactCases()) {
        for (const bool local : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (local ? ", local" : ", whole"));
            TurningProfile profile;
            profile.SetLocalCutsEnabled(local);
            profile.SetPolygon(c.subject);
            profile.Clip(c.sweep, {0.0f, 0.0f});
            if (c.kept == CutCase::Kept::Nothing) {
                EXPECT_EQ(profile.Polygon(), nullptr);
                continue;
            }
            ASSERT_NE(profile.Polygon(), nullptr);
            switch (c.kept) {
                case CutCase::Kept::Area:
                    EXPECT_NEAR(static_cast<double>(DoubleArea(*profile.Polygon())) / 2.0, c.keptArea,
                                0.002 * c.keptArea);
                    break;
                case CutCase::Kept::Subject:
                    EXPECT_EQ(*profile.Polygon(), c.subject);
                    EXPECT_EQ(profile.Edge().size(), c.subject.size() - 2);
                    break;
                default:
                    EXPECT_EQ(*profile.Polygon(), c.polygon);
                    break;
            }
        }
    }
}

TEST(TurningProfileContacts, NotchPinchedShutStaysCut) {
    // A wedge whose tip just reaches the bottom: the void touches the boundary at one point and
    // comes back from the library as a hole. The chisel reached it, so it stays cut: the
    // surface dips into the notch and comes back out at that point.
    TurningProfile profile;
    profile.ResetState({0.0f, 0.0f});
    const IntPolygon wedge{{0, -4096}, {600, -2000}, {-600, -2000}};
    profile.Clip(wedge, {0.0f, 0.0f});
    ASSERT_NE(profile.Polygon(), nullptr);
    const double blank = 4096.0 * 4096.0;
    const double notch = 1200.0 * 2096.0 / 2.0;
    EXPECT_NEAR(static_cast<double>(DoubleArea(*profile.Polygon())) / 2.0, blank - notch, 1.0);
    EXPECT_EQ(std::count(profile.Polygon()->begin(), profile.Polygon()->end(), IntPoint{0, -4096}), 2);
}

TEST(TurningProfileContacts, VoidPinchedWhereTheBoundaryRunsStraightKeepsItsPinch) {
    // A void pinched shut at (1028, -1), where the boundary runs straight on along y = -1: the
    // library drops that point as in line with its neighbours, and the boundary would then pass
    // through the pinch (an edge crossing the void's). A cut that leaves the profile as it was
    // (a clip beyond the axis; one grazing the axis edge) must give back the same ring.
    const IntPolygon pinched{{-2048, 0}, {-2048, -4096}, {2048, -4096}, {2048, -10}, {1799, -8}, {1074, -24},
                             {1028, -1}, {319, -985},    {361, -1},     {1028, -1},  {1131, -1}, {1029, 0}};
    for (const bool local : {true, false}) {
        for (const IntPolygon& clip :
             {IntPolygon{{-2047, 1}, {1029, 1}, {-1609, 855}}, IntPolygon{{-1800, 0}, {-1500, 0}, {-1700, 80}}}) {
            SCOPED_TRACE(local ? "local" : "whole");
            TurningProfile profile;
            profile.SetLocalCutsEnabled(local);
            profile.SetPolygon(pinched);
            profile.Clip(clip, {0.0f, 0.0f});
            ASSERT_NE(profile.Polygon(), nullptr);
            EXPECT_EQ(*profile.Polygon(), pinched);
        }
    }
}

TEST(TurningProfileContacts, OneStepAxisEdgeInLineWithTheSurfaceIsTidiedOnlyOnceKept) {
    // The sweep takes a sliver along the edge into the right axis corner and leaves the piece
    // hanging on the axis at its left corner; the one-step axis edge put back there brings the
    // corner onto the line of that edge again. Whether the piece stays is read before that line
    // is tidied (tidied, the surface would end where it ended before the cut); kept, the
    // sweep's vertex on the line is a plain point of the edge and goes.
    struct Case {
        const char* name;
        IntPolygon subject;
        IntPolygon sweep;
        IntPoint centre;
        bool kept;
    };
    const Case cases[] = {
        {"kept: the surface still spans x0",
         {{-106, 0}, {-247, -328}, {247, -162}, {-105, 0}},
         {{-106, 0}, {71, -81}, {90, -63}},
         {0, 0},
         true},
        {"falls: the surface the cut left ends short of x0",
         {{3584, -3072}, {3584, -7168}, {6300, -7168}, {3585, -3072}},
         {{3584, -3072}, {6301, -7168}, {6313, -7176}},
         {5632, -3072},
         false},
    };
    for (const Case& c : cases) {
        for (const bool local : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (local ? ", local" : ", whole"));
            TurningProfile profile;
            profile.SetLocalCutsEnabled(local);
            profile.SetPolygon(c.subject);
            profile.Clip(c.sweep, MathExtension::ToVector2(c.centre));
            ASSERT_EQ(profile.Polygon() != nullptr, c.kept);
            if (c.kept) {
                EXPECT_EQ(*profile.Polygon(), c.subject);
            }
        }
    }
}

TEST(TurningProfileContacts, SweepTouchingAPinchedVoidIsReachedThroughIt) {
    // A void pinched shut on the boundary at (-1070, -2792); the sweep, inside the wood, touches
    // only the void, at its corner (-1017, -2840). Through the void it reaches the outside, so
    // it is cut like any notch reached from outside (it used to be dropped as a void inside).
    const IntPolygon subject{{-2048, 0},     {-1070, -2792}, {-1070, -2791}, {-1017, -2840},
                             {-1070, -2792}, {-2047, -4096}, {2048, -4096},  {2048, 0}};
    const IntPolygon sweep{{-1157, -3079}, {-871, -3814}, {-1017, -2840}};
    const double sweepArea = static_cast<double>(DoubleArea(sweep)) / 2.0;
    for (const bool local : {true, false}) {
        SCOPED_TRACE(local ? "local" : "whole");
        TurningProfile profile;
        profile.SetLocalCutsEnabled(local);
        profile.SetPolygon(subject);
        profile.Clip(sweep, {0.0f, 0.0f});
        ASSERT_NE(profile.Polygon(), nullptr);
        EXPECT_EQ(static_cast<double>(DoubleArea(*profile.Polygon())) / 2.0,
                  static_cast<double>(DoubleArea(subject)) / 2.0 - sweepArea);
        EXPECT_EQ(NotSimple(*profile.Polygon(), {-3000, -5000}, {3000, 100}), "");
    }
}

TEST(TurningProfileContacts, PiecesAndAVoidMeetingAtOnePointPartThere) {
    // A void is pinched shut at (-2048, -1) on the left end face; the sweep, from beyond the
    // axis down to that point, cuts the corner off. Three loops then meet there: the piece, the
    // void inside it and a sliver of the corner. The piece keeps its void, the sliver goes, and
    // the sweep is cut (it used to be filled back as a notch closed by the axis).
    const IntPolygon subject{{-2048, 0},  {-2048, -1},    {-1572, -1372}, {-1606, -1431},
                             {-2048, -1}, {-2048, -4096}, {2048, -4096},  {2048, 0}};
    const double exact = 16716947.8;  // the exact difference, the void still cut
    for (const bool local : {true, false}) {
        SCOPED_TRACE(local ? "local" : "whole");
        TurningProfile profile;
        profile.SetLocalCutsEnabled(local);
        profile.SetPolygon(subject);
        profile.Clip({{-2048, -1}, {-874, -305}, {-2006, 31}}, {0.0f, 0.0f});
        ASSERT_NE(profile.Polygon(), nullptr);
        const IntPolygon& p = *profile.Polygon();
        EXPECT_NEAR(static_cast<double>(DoubleArea(p)) / 2.0, exact, 200.0);
        EXPECT_EQ(std::count(p.begin(), p.end(), IntPoint{-2048, -1}), 2);
        EXPECT_EQ(NotSimple(p, {-3000, -5000}, {3000, 100}), "");
    }
}

TEST(TurningProfileContacts, SliverAlongTheAxisKeepsTheSurfaceEndsWhereTheyWere) {
    // Sweeps that take a sliver under a step thick along the axis from an end face: the exact
    // cut leaves a lip above the slot, whose end-face stub is a fraction of a step. Rounded,
    // the slot closes; the stub's vertex is where the keep rule reads the surface's end, so it
    // is not dropped as a sliver (the surface then began at the slot's far end, across x0, and
    // the next cut emptied the lathe).
    const IntPolygon blank{{-2048, 0}, {-2048, -4096}, {2048, -4096}, {2048, 0}};
    const IntPolygon sweeps[] = {
        {{-2465, 0}, {-1539, -1}, {1011, -1}},
        {{-2047, -1}, {2023, -1}, {2052, 0}},
        {{-957, -1}, {2047, -1}, {2083, 0}},
    };
    for (const IntPolygon& sweep : sweeps) {
        for (const bool local : {true, false}) {
            SCOPED_TRACE(std::to_string(sweep[0].X) + (local ? ", local" : ", whole"));
            TurningProfile profile;
            profile.SetLocalCutsEnabled(local);
            profile.SetPolygon(blank);
            profile.Clip(sweep, {0.0f, 0.0f});
            ASSERT_NE(profile.Polygon(), nullptr);
            const IntPolygon& p = *profile.Polygon();
            EXPECT_LT(p[1].X, 0);
            EXPECT_GT(p[p.size() - 2].X, 0);
            EXPECT_EQ(NotSimple(p, {-3000, -5000}, {3000, 100}), "");
        }
    }
}

TEST(TurningProfileContacts, SnapRoundingBendsAnEdgeThroughEveryVertexItPassesWithinAStep) {
    // The sweep's long edge, from a crossing rounded onto the corner (-2034, -4025) up to its
    // own corner (-1290, -3108), passes within a step of the short edge (-2004, -3988) to
    // (-2000, -3992), a long way from the vertex that moved: rounded straight it crosses that
    // edge, so it is bent through the vertex there.
    const IntPolygon subject{{-1630, 0}, {-2034, -4025}, {-2004, -3988}, {-2000, -3992}, {2048, -1}, {2048, 0}};
    for (const bool local : {true, false}) {
        SCOPED_TRACE(local ? "local" : "whole");
        TurningProfile profile;
        profile.SetLocalCutsEnabled(local);
        profile.SetPolygon(subject);
        profile.Clip({{-2035, -4026}, {-1290, -3108}, {-1367, -3098}}, {0.0f, 0.0f});
        ASSERT_NE(profile.Polygon(), nullptr);
        EXPECT_EQ(NotSimple(*profile.Polygon(), {-3000, -5000}, {3000, 100}), "");
    }
}

}  // namespace
}  // namespace ww
