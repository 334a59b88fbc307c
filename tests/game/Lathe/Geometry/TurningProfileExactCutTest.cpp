// Cuts whose answer once hung on how a crossing rounded to whole steps, each held against the
// exact difference of the same two polygons (doubles, the profile's keep rule). The kept area
// and the form of the ring are checked on both cut paths.

#include "GeometryTestSupport.h"
#include "game/Lathe/Geometry/MathExtension.h"
#include "game/Lathe/Geometry/TurningProfile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace ww {
namespace {

struct ExactCase {
    const char* name;
    IntPolygon subject;
    IntPolygon clip;
    glm::vec2 centre;  // scene units
    double keptArea;   // square steps; 0: nothing stays
};

// The centre of a case in integer steps, as scene units (the conversion is exact for these).
glm::vec2 Centre(double x, double y) {
    return {static_cast<float>(x / 4096.0), static_cast<float>(y / 4096.0)};
}

const ExactCase kCases[] = {
    {"axis crossing at an integer point",
     {{-571, 0}, {-124, -20}, {-36, -1}, {59, -1}, {1602, 0}},
     {{10, 1}, {-182, -95}, {244, -217}},
     Centre(0, 0),
     5437},
    {"overhanging end face, surface ending right of the centre",
     {{-2560, 2048}, {-2560, -2048}, {-512, 1868}, {-332, 2048}},
     {{-393, 1686}, {-491, 1890}, {-805, 1576}},
     Centre(-512, 2048),
     4377228},
    {"sweep edge a step below the axis",
     {{-2048, 0}, {-883, -140}, {2048, -4096}, {2048, 0}},
     {{349, -1}, {-3983, -1}, {-4252, -117}},
     Centre(0, 0),
     6229954},
    {"end-face stub under a step",
     {{-2048, 0}, {4094, -491}, {4094, -5}, {4095, 0}},
     {{3066, -1}, {-2785, 0}, {-2955, -690}},
     Centre(1024, 0),
     893217},
    {"clip corner a fraction of a step outside the surface",
     {{-3276, 0}, {-396, -1190}, {-350, -1264}, {3276, -2457}, {3276, 0}},
     {{-357, -1253}, {324, -1310}, {324, -1187}},
     Centre(0, 0),
     8474333.5},
    {"clip corner a fraction of a step into a channel",
     {{-2048, 0}, {-80, -34}, {852, -86}, {-177, -102}, {2048, -4096}, {2048, 0}},
     {{1803, -105}, {1742, -94}, {637, -89}},
     Centre(0, 0),
     4657000.9},
    {"neck under a step",
     {{-2048, 0}, {-1109, -3974}, {-881, -3824}, {-1151, -3671}, {2048, -4096}, {2048, 0}},
     {{-1109, -3973}, {-1050, -3668}, {-1063, -3653}},
     Centre(0, 0),
     14164317.6},
    {"void meeting the ring through a slit",
     {{-551, 0}, {-3072, -2560}, {2120, -2560}, {3072, 0}},
     {{2120, -2560}, {2120, -2558}, {2101, -943}, {2079, -968}},
     Centre(0, 0),
     11265156.5},
    {"sub-step crossing beside a short edge",
     {{-3276, 0}, {-202, -2162}, {-170, -2270}, {-173, -2265}, {-768, -2457}, {3276, -2457}, {3276, 0}},
     {{-170, -2270}, {-169, -2274}, {-202, -2162}},
     Centre(0, 0),
     11918416.1},
    {"sweep edge nearly along the left end face",
     {{139, -2048}, {-26, -2542}, {3276, -2316}, {3276, -2048}},
     {{303, -1558}, {-769, -2770}, {-77, -2694}},
     Centre(0, -2048),
     0},
};

double Perimeter(const IntPolygon& p) {
    double sum = 0;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        sum += std::hypot(static_cast<double>(p[i].X - p[j].X), static_cast<double>(p[i].Y - p[j].Y));
    }
    return sum;
}

TEST(TurningProfileExactCut, KeepsWhatTheExactDifferenceKeepsAsOneSimpleRing) {
    for (const ExactCase& c : kCases) {
        for (const bool local : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (local ? ", local" : ", whole"));
            TurningProfile profile;
            profile.SetLocalCutsEnabled(local);
            profile.SetPolygon(c.subject);
            profile.Clip(c.clip, c.centre);
            const IntPolygon* kept = profile.Polygon();
            if (c.keptArea == 0) {
                EXPECT_EQ(kept, nullptr);
                continue;
            }
            if (!kept) {
                ADD_FAILURE() << "the whole piece was lost";
                continue;
            }
            // Each vertex the cut makes lands within half a step of its exact place in x and y.
            EXPECT_NEAR(static_cast<double>(DoubleArea(*kept)) / 2.0, c.keptArea, 0.5 * Perimeter(c.clip) + 16.0);
            EXPECT_EQ(NotSimple(*kept, {INT64_MIN / 4, INT64_MIN / 4}, {INT64_MAX / 4, INT64_MAX / 4}), "");
            const IntPoint centre = MathExtension::ToVector2i(c.centre);
            EXPECT_EQ(kept->front().Y, centre.Y);
            EXPECT_EQ(kept->back().Y, centre.Y);
        }
    }
}

}  // namespace
}  // namespace ww
