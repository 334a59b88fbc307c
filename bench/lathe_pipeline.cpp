// bench-links: ww_lathe_geometry
//
// The lathe's per-frame cut: chisel sweep, box test, polygon difference with the keep test,
// edge extraction and both mesh rebuilds (revolved piece and silhouette), on profiles of about
// 10, 100, 300 and 1000 surface points with 50 segments around the circumference. Beside it,
// in the same run and on the same polygons: the difference alone through our Clipper wrapper,
// the same difference through Boost.Geometry, the two mesh rebuilds alone, and a memcpy of the
// rebuilt meshes' bytes (the bandwidth floor of any rebuild). A summary with the ratios is
// printed after the runs.
//
// Allocation counts per frame are reported as counters: the whole pipeline allocates exactly
// what the clipping library allocates inside the difference; everything of ours reuses storage.

#include "game/Lathe/Geometry/ChiselSweep.h"
#include "game/Lathe/Geometry/MathExtension.h"
#include "game/Lathe/Geometry/PolygonDifference.h"
#include "game/Lathe/Geometry/SinCosTable.h"
#include "game/Lathe/Geometry/TurningMeshGeometry.h"
#include "game/Lathe/Geometry/TurningProfile.h"

#include <benchmark/benchmark.h>
// Boost.Geometry's default-constructed points trip GCC's flow analysis once inlined at -O3.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

// --- allocation counter -----------------------------------------------------------------------
// The replaced operators pair malloc with free; GCC cannot see that pairing where it inlines them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace ww;

constexpr int kSegments = 50;

// A blank of width 1 and radius 1 at the origin whose surface is a wavy line of `surface`
// points from x = -0.5 to x = 0.5 (radius 0.7..0.9), as many strokes would leave it.
IntPolygon WavyProfile(int surface) {
    IntPolygon p;
    p.push_back(MathExtension::ToVector2i(glm::vec2(-0.5f, 0.0f)));
    for (int i = 0; i < surface; ++i) {
        const float x = -0.5f + static_cast<float>(i) / static_cast<float>(surface - 1);
        const float radius = 0.8f + 0.1f * std::sin(static_cast<float>(i) * 0.7f);
        p.push_back(MathExtension::ToVector2i(glm::vec2(x, -radius)));
    }
    p.push_back(MathExtension::ToVector2i(glm::vec2(0.5f, 0.0f)));
    return p;
}

// One frame's chisel move: a small rounded head pushed 0.02 deeper into the middle of the piece.
const std::vector<glm::vec2>& ChiselHead() {
    static const std::vector<glm::vec2> head = [] {
        std::vector<glm::vec2> h;
        for (int i = 0; i < 8; ++i) {
            const float a = 6.2831855f * static_cast<float>(i) / 8.0f;
            h.emplace_back(0.04f * std::cos(a), 0.04f * std::sin(a));
        }
        return h;
    }();
    return head;
}
const glm::vec2 kBegin{0.013f, -0.78f};
const glm::vec2 kEnd{0.021f, -0.76f};

// The pipeline as TurningController, TurningChisel and the two mesh builders run it.
struct Pipeline {
    explicit Pipeline(int surface) : base(WavyProfile(surface)) {
        SinCosTable::Calculate(kSegments);
        settings.segments = kSegments;
        settings.sinValues = SinCosTable::SinValues();
        settings.cosValues = SinCosTable::CosValues();
        profile.AddPostShapeChangeAction([this] { BuildTurningMesh(profile.Edge(), settings, rings, piece); });
        profile.AddPostShapeChangeAction([this] { BuildProjectionMesh(profile.Edge(), {0.0f, 0.0f}, silhouette); });
        profile.SetPolygon(base);
        profile.Start({0.0f, 0.0f});
    }

    void Frame() {
        profile.SetPolygon(base);  // every frame cuts the same profile (copies ~16 bytes/point)
        BuildChiselSweep(ChiselHead(), kBegin, kEnd, sweep, bound);
        if (profile.OverlapChisel(bound)) profile.Clip(sweep, {0.0f, 0.0f});
    }

    [[nodiscard]] std::size_t MeshBytes() const { return piece.ByteSize() + silhouette.ByteSize(); }

    IntPolygon base;
    TurningProfile profile;
    TurningMeshSettings settings;
    std::vector<EdgeVertexProp> rings;
    LatheMeshArrays piece;
    LatheMeshArrays silhouette;
    IntPolygon sweep;
    BoundingBox bound;
};

void PerFrameCounters(benchmark::State& state, long long allocations, const Pipeline& p) {
    state.counters["surface"] = static_cast<double>(p.profile.Edge().size());
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_Pipeline(benchmark::State& state) {
    Pipeline p(static_cast<int>(state.range(0)));
    p.Frame();
    if (p.piece.Empty()) state.SkipWithError("the cut left no mesh");
    const long long before = g_allocations.load();
    for (auto _ : state) {
        p.Frame();
        benchmark::DoNotOptimize(p.piece.positions.data());
        benchmark::ClobberMemory();
    }
    PerFrameCounters(state, g_allocations.load() - before, p);
    state.counters["vertices"] = static_cast<double>(p.piece.VertexCount());
    state.counters["meshKiB"] = static_cast<double>(p.MeshBytes()) / 1024.0;
}

void BM_DifferenceOurs(benchmark::State& state) {
    Pipeline p(static_cast<int>(state.range(0)));
    BuildChiselSweep(ChiselHead(), kBegin, kEnd, p.sweep, p.bound);
    PolygonDifference difference;
    PolygonList result;
    difference.Compute(p.base, p.sweep, result);
    const long long before = g_allocations.load();
    for (auto _ : state) {
        difference.Compute(p.base, p.sweep, result);
        benchmark::DoNotOptimize(result.Size());
    }
    PerFrameCounters(state, g_allocations.load() - before, p);
}

namespace bg = boost::geometry;
using BoostPoint = bg::model::d2::point_xy<std::int64_t>;
using BoostPolygon = bg::model::polygon<BoostPoint, false /*counter-clockwise*/, true /*closed*/>;
using BoostMulti = bg::model::multi_polygon<BoostPolygon>;

BoostPolygon ToBoost(const IntPolygon& in) {
    BoostPolygon out;
    for (const IntPoint& q : in) out.outer().emplace_back(q.X, q.Y);
    out.outer().emplace_back(in.front().X, in.front().Y);
    bg::correct(out);
    return out;
}

void BM_DifferenceBoost(benchmark::State& state) {
    Pipeline p(static_cast<int>(state.range(0)));
    BuildChiselSweep(ChiselHead(), kBegin, kEnd, p.sweep, p.bound);
    const BoostPolygon subject = ToBoost(p.base);
    const BoostPolygon clip = ToBoost(p.sweep);
    BoostMulti result;
    bg::difference(subject, clip, result);
    // Both libraries must agree on what they computed.
    PolygonDifference ours;
    PolygonList oursResult;
    ours.Compute(p.base, p.sweep, oursResult);
    double oursArea = 0.0;
    for (const IntPolygon& q : oursResult.Items()) oursArea += std::fabs(static_cast<double>(bg::area(ToBoost(q))));
    const double boostArea = std::fabs(static_cast<double>(bg::area(result)));
    if (result.size() != oursResult.Size() || std::fabs(boostArea - oursArea) > 1e-6 * oursArea) {
        state.SkipWithError("Boost.Geometry and Clipper disagree on the difference");
    }
    const long long before = g_allocations.load();
    for (auto _ : state) {
        result.clear();
        bg::difference(subject, clip, result);
        benchmark::DoNotOptimize(result.data());
    }
    PerFrameCounters(state, g_allocations.load() - before, p);
}

void BM_MeshRebuild(benchmark::State& state) {
    Pipeline p(static_cast<int>(state.range(0)));
    p.Frame();
    const long long before = g_allocations.load();
    for (auto _ : state) {
        BuildTurningMesh(p.profile.Edge(), p.settings, p.rings, p.piece);
        BuildProjectionMesh(p.profile.Edge(), {0.0f, 0.0f}, p.silhouette);
        benchmark::DoNotOptimize(p.piece.positions.data());
        benchmark::ClobberMemory();
    }
    PerFrameCounters(state, g_allocations.load() - before, p);
}

void BM_MeshMemcpy(benchmark::State& state) {
    Pipeline p(static_cast<int>(state.range(0)));
    p.Frame();
    const std::size_t bytes = p.MeshBytes();
    std::vector<unsigned char> from(bytes, 1);
    std::vector<unsigned char> to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
    state.counters["meshKiB"] = static_cast<double>(bytes) / 1024.0;
}

#define WW_SIZES Arg(10)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Pipeline)->WW_SIZES;
BENCHMARK(BM_DifferenceOurs)->WW_SIZES;
BENCHMARK(BM_DifferenceBoost)->WW_SIZES;
BENCHMARK(BM_MeshRebuild)->WW_SIZES;
BENCHMARK(BM_MeshMemcpy)->WW_SIZES;

// Prints the usual console output and keeps each run's time for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.run_name.function_name;
            const int size = std::atoi(run.run_name.args.c_str());
            // Microseconds, whatever the unit.
            times[size][name] = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
                                benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    std::map<int, std::map<std::string, double>> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nSummary (real time, microseconds per frame; S = %d)\n", kSegments);
    std::printf("%8s %10s %10s %10s %10s %10s %11s %11s\n", "points", "pipeline", "diff-ours", "diff-boost",
                "meshes", "memcpy", "pipe/memcpy", "boost/ours");
    bool targetChecked = false;
    bool targetMet = true;
    for (auto& [size, t] : reporter.times) {
        const auto get = [&](const char* name) { return t.count(name) ? t[name] : NAN; };
        const double pipeline = get("BM_Pipeline");
        const double ours = get("BM_DifferenceOurs");
        const double boost = get("BM_DifferenceBoost");
        const double meshes = get("BM_MeshRebuild");
        const double copy = get("BM_MeshMemcpy");
        std::printf("%8d %10.2f %10.2f %10.2f %10.2f %10.2f %10.2fx %10.2fx\n", size, pipeline, ours, boost, meshes, copy,
                    pipeline / copy, boost / ours);
        if (size == 300 && !std::isnan(pipeline) && !std::isnan(copy)) {
            targetChecked = true;
            targetMet = pipeline <= 4.0 * copy && pipeline <= 2000.0;
        }
    }
    if (targetChecked) {
        std::printf("Target at 300 surface points (pipeline <= 4x memcpy and <= 2 ms): %s\n", targetMet ? "met" : "MISSED");
    }
    return 0;
}
