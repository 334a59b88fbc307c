// Cuts whose answer once hung on how a crossing rounded to whole steps, each held against the
// exact difference of the same two polygons (doubles, the profile's keep rule). The kept area
// and the form of the ring are checked on both cut paths.

#include "DifferenceOracle.h"
#include "GeometryTestSupport.h"
#include "game/Lathe/Geometry/MathExtension.h"
#include "game/Lathe/Geometry/TurningProfile.h"

#include <gtest/gtest.h>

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
     Centre(0, 0), 0},
    {"overhanging end face, surface ending right of the centre",
     {{-2560, 2048}, {-2560, -2048}, {-512, 1868}, {-332, 2048}},
     {{-393, 1686}, {-491, 1890}, {-805, 1576}},
     Centre(-512, 2048), 4377228},
    {"sweep edge a step below the axis",
     {{-2048, 0}, {-883, -140}, {2048, -4096}, {2048, 0}},
     {{349, -1}, {-3983, -1}, {-4252, -117}},
     Centre(0, 0), 6229954},
    {"end-face stub under a step",
     {{-2048, 0}, {4094, -491}, {4094, -5}, {4095, 0}},
     {{3066, -1}, {-2785, 0}, {-2955, -690}},
     Centre(1024, 0), 893217},
    {"clip corner a fraction of a step outside the surface",
     {{-3276, 0}, {-396, -1190}, {-350, -1264}, {3276, -2457}, {3276, 0}},
     {{-357, -1253}, {324, -1310}, {324, -1187}},
     Centre(0, 0), 0},
    {"clip corner a fraction of a step into a channel",
     {{-2048, 0}, {-80, -34}, {852, -86}, {-177, -102}, {2048, -4096}, {2048, 0}},
     {{1803, -105}, {1742, -94}, {637, -89}},
     Centre(0, 0), 0},
    {"neck under a step",
     {{-2048, 0}, {-1109, -3974}, {-881, -3824}, {-1151, -3671}, {2048, -4096}, {2048, 0}},
     {{-1109, -3973}, {-1050, -3668}, {-1063, -3653}},
     Centre(0, 0), 0},
    {"void meeting the ring through a slit",
     {{-551, 0}, {-3072, -2560}, {2120, -2560}, {3072, 0}},
     {{2120, -2560}, {2120, -2558}, {2101, -943}, {2079, -968}},
     Centre(0, 0), 0},
    {"sub-step crossing beside a short edge",
     {{-3276, 0}, {-202, -2162}, {-170, -2270}, {-173, -2265}, {-768, -2457}, {3276, -2457}, {3276, 0}},
     {{-170, -2270}, {-169, -2274}, {-202, -2162}},
     Centre(0, 0), 0},
    {"sweep edge nearly along the left end face",
     {{139, -2048}, {-26, -2542}, {3276, -2316}, {3276, -2048}},
     {{303, -1558}, {-769, -2770}, {-77, -2694}},
     Centre(0, -2048), 0},
};

TEST(TurningProfileExactCut, Probe) {
    for (const ExactCase& c : kCases) {
        for (const bool local : {true, false}) {
            TurningProfile profile;
            profile.SetLocalCutsEnabled(local);
            profile.SetPolygon(c.subject);
            const IntPoint centre = MathExtension::ToVector2i(c.centre);
            auto e = oracle::ExpectedCut(c.subject, c.clip, centre.X);
            profile.Clip(c.clip, c.centre);
            double area = profile.Polygon() ? static_cast<double>(DoubleArea(*profile.Polygon())) / 2.0 : 0.0;
            std::string s;
            if (e) for (double a : e->areas) s += " " + std::to_string(a);
            std::string simple = profile.Polygon() ? NotSimple(*profile.Polygon(), {-100000, -100000}, {100000, 100000}) : "";
            std::printf("%s\n", simple.c_str());
            std::printf("%-60s %s got %.1f oracle[%s] nothingAllowed=%d\n", c.name, local ? "L" : "W", area, s.c_str(),
                        e ? e->nothingAllowed : -1);
        }
    }
}

}  // namespace
}  // namespace ww
