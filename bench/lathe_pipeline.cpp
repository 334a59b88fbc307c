// bench-links: ww_lathe_geometry
//
// The lathe's per-frame cut: chisel sweep, box test, polygon difference with the keep test,
// edge extraction and both mesh rebuilds (revolved piece and silhouette), once with the same cut
// every frame and once with a fresh stroke along the profile every frame, on profiles of about
// 10, 100, 300 and 1000 surface points with 50 segments around the circumference. Beside it,
// in the same run and on the same polygons: the difference alone through our Clipper wrapper,
// the same difference through Boost.Geometry, the two mesh rebuilds alone, and a memcpy of the
// rebuilt meshes' bytes (the bandwidth floor of any rebuild). A summary with the ratios and the
// two targets (a fresh stroke a frame at 300 points <= 2x the memcpy; the whole-profile difference <= 3x the
// local path on turned profiles and <= 0.5 ms at 1000 jagged points) is printed on stderr after
// the runs, so that --benchmark_format=json keeps stdout valid JSON.
//
// Allocation counts per frame are reported as counters: the whole pipeline allocates exactly
// what the clipping library allocates inside the difference; everything of ours reuses storage.

#include "game/Lathe/Geometry/ChiselSweep.h"
#include "game/Lathe/Geometry/MathExtension.h"
#include "game/Lathe/Geometry/PolygonDifference.h"
#include "game/Lathe/Geometry/ProfileCut.h"
#include "game/Lathe/Geometry/SinCosTable.h"
#include "game/Lathe/Geometry/TurningMeshGeometry.h"
#include "game/Lathe/Geometry/TurningProfile.h"

#include <benchmark/benchmark.h>
// Boost.Geometry's default-constructed points trip GCC's flow analysis once inlined at -O3.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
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
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace ww;

constexpr int kSegments = 50;

// The two profile shapes measured, both a blank of width 1 and radius 1 at the origin whose
// surface has `surface` points evenly spaced from x = -0.5 to x = 0.5:
//  - turned: a finished-looking piece, beads and coves (radius 0.6..0.9);
//  - jagged: a tooth every few points (radius 0.7..0.9), the worst case for a sweep-line
//    difference, as nearly every tooth crosses the same horizontal lines.
enum Shape { kTurned = 0, kJagged = 1 };

float TurnedRadius(float x) {
    return 0.75f + 0.12f * std::sin(9.0f * x) + 0.04f * std::sin(23.0f * x + 1.0f);
}

IntPolygon Profile(int surface, Shape shape) {
    IntPolygon p;
    p.push_back(MathExtension::ToVector2i(glm::vec2(-0.5f, 0.0f)));
    for (int i = 0; i < surface; ++i) {
        const float x = -0.5f + static_cast<float>(i) / static_cast<float>(surface - 1);
        const float radius = shape == kTurned ? TurnedRadius(x) : 0.8f + 0.1f * std::sin(static_cast<float>(i) * 0.7f);
        p.push_back(MathExtension::ToVector2i(glm::vec2(x, -radius)));
    }
    p.push_back(MathExtension::ToVector2i(glm::vec2(0.5f, 0.0f)));
    return p;
}

// One frame's chisel move: a small rounded head pushed into the middle of the piece.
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
glm::vec2 StrokeBegin(Shape shape) {
    return shape == kTurned ? glm::vec2(0.013f, -(TurnedRadius(0.013f) + 0.03f)) : glm::vec2(0.013f, -0.95f);
}
glm::vec2 StrokeEnd(Shape shape) {
    return shape == kTurned ? glm::vec2(0.021f, -(TurnedRadius(0.021f) - 0.02f)) : glm::vec2(0.021f, -0.72f);
}

// Strokes along the profile, one a frame in turn: the same dip as above at kStrokes places
// spread over the middle of the piece, so that each frame's cut, edge and mesh differ from the
// last one's (the same cut every frame would let the mesh rebuild reuse what it wrote).
constexpr int kStrokes = 32;
struct Stroke {
    glm::vec2 begin;
    glm::vec2 end;
};
std::vector<Stroke> StrokesAlong(Shape shape) {
    std::vector<Stroke> strokes;
    for (int k = 0; k < kStrokes; ++k) {
        const float x = -0.35f + 0.7f * static_cast<float>(k) / static_cast<float>(kStrokes - 1);
        const glm::vec2 shift(x - StrokeBegin(shape).x, 0.0f);
        if (shape == kTurned) {
            strokes.push_back(
                {glm::vec2(x, -(TurnedRadius(x) + 0.03f)), glm::vec2(x + 0.008f, -(TurnedRadius(x + 0.008f) - 0.02f))});
        } else {
            strokes.push_back({StrokeBegin(shape) + shift, StrokeEnd(shape) + shift});
        }
    }
    return strokes;
}

// The pipeline as TurningController, TurningChisel and the two mesh builders run it.
struct Pipeline {
    Pipeline(int surface, Shape shape, bool localCuts)
        : base(Profile(surface, shape)), begin(StrokeBegin(shape)), end(StrokeEnd(shape)) {
        strokes = StrokesAlong(shape);
        settings.segments = kSegments;
        settings.sinValues = table.SinValues();
        settings.cosValues = table.CosValues();
        profile.SetLocalCutsEnabled(localCuts);
        profile.AddPostShapeChangeAction([this] { BuildTurningMesh(profile.Edge(), settings, scratch, piece); });
        profile.AddPostShapeChangeAction([this] { BuildProjectionMesh(profile.Edge(), 0.0f, silhouette); });
        profile.SetPolygon(base);
        profile.Start({0.0f, 0.0f});
        BuildChiselSweep(ChiselHead(), begin, end, sweep, bound);
    }

    // Returns whether the chisel cut.
    bool Frame() {
        profile.SetPolygon(base);  // every frame cuts the same profile (copies 16 bytes a point)
        BuildChiselSweep(ChiselHead(), begin, end, sweep, bound);
        if (!profile.OverlapChisel(bound)) return false;
        profile.Clip(sweep, {0.0f, 0.0f});
        return true;
    }

    // The next stroke along the profile, from the uncut profile again.
    bool NextStrokeFrame() {
        const Stroke& stroke = strokes[next];
        next = (next + 1) % strokes.size();
        profile.SetPolygon(base);
        BuildChiselSweep(ChiselHead(), stroke.begin, stroke.end, sweep, bound);
        if (!profile.OverlapChisel(bound)) return false;
        profile.Clip(sweep, {0.0f, 0.0f});
        return true;
    }

    [[nodiscard]] std::size_t MeshBytes() const { return piece.ByteSize() + silhouette.ByteSize(); }

    IntPolygon base;
    glm::vec2 begin;
    glm::vec2 end;
    TurningProfile profile;
    SinCosTable table{kSegments};
    TurningMeshSettings settings;
    TurningMeshScratch scratch;
    LatheMeshArrays piece;
    LatheMeshArrays silhouette;
    IntPolygon sweep;
    BoundingBox bound;
    std::vector<Stroke> strokes = StrokesAlong(kTurned);
    std::size_t next = 0;
};

Shape ShapeOf(const benchmark::State& state) {
    return static_cast<Shape>(state.range(1));
}

void Counters(benchmark::State& state, long long allocations, const Pipeline& p) {
    state.counters["surface"] = static_cast<double>(p.base.size() - 2);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void RunPipeline(benchmark::State& state, bool localCuts) {
    Pipeline p(static_cast<int>(state.range(0)), ShapeOf(state), localCuts);
    if (!p.Frame() || p.piece.Empty()) state.SkipWithError("the stroke did not cut");
    if (p.profile.LastCutWasLocal() != localCuts) state.SkipWithError("the cut did not take the expected path");
    const long long before = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.Frame());
        benchmark::DoNotOptimize(p.piece.positions.data());
        benchmark::ClobberMemory();
    }
    Counters(state, g_allocations.load() - before, p);
    state.counters["vertices"] = static_cast<double>(p.piece.VertexCount());
    state.counters["meshKiB"] = static_cast<double>(p.MeshBytes()) / 1024.0;
}

// The pipeline with a fresh stroke along the profile every frame (local path where it serves).
void BM_PipelineStrokes(benchmark::State& state) {
    Pipeline p(static_cast<int>(state.range(0)), ShapeOf(state), true);
    long long local = 0;
    for (int k = 0; k < kStrokes; ++k) {
        if (!p.NextStrokeFrame() || p.piece.Empty()) state.SkipWithError("a stroke did not cut");
        local += p.profile.LastCutWasLocal() ? 1 : 0;
    }
    const long long before = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.NextStrokeFrame());
        benchmark::DoNotOptimize(p.piece.positions.data());
        benchmark::ClobberMemory();
    }
    Counters(state, g_allocations.load() - before, p);
    state.counters["localShare"] = static_cast<double>(local) / kStrokes;
}

// The whole per-frame pipeline, with the cut taking the local path.
void BM_Pipeline(benchmark::State& state) {
    RunPipeline(state, true);
}
// The same with every cut subtracted from the whole profile.
void BM_PipelineWhole(benchmark::State& state) {
    RunPipeline(state, false);
}

// The difference alone on one frame's polygons, through one reused `Difference` object.
template <class Difference>
void RunDifference(benchmark::State& state, bool localCuts) {
    Pipeline p(static_cast<int>(state.range(0)), ShapeOf(state), localCuts);
    Difference difference;
    PolygonList result;
    difference.Compute(p.base, p.sweep, result);
    const long long before = g_allocations.load();
    for (auto _ : state) {
        difference.Compute(p.base, p.sweep, result);
        benchmark::DoNotOptimize(result.Size());
    }
    Counters(state, g_allocations.load() - before, p);
}

// Our profile difference (local path), and the library on the whole.
void BM_DiffLocal(benchmark::State& state) {
    RunDifference<ProfileCut>(state, true);
}
void BM_DiffClipperWhole(benchmark::State& state) {
    RunDifference<PolygonDifference>(state, false);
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

// The same difference through Boost.Geometry, on the same two polygons (converted beforehand).
void BM_DiffBoost(benchmark::State& state) {
    Pipeline p(static_cast<int>(state.range(0)), ShapeOf(state), false);
    const BoostPolygon subject = ToBoost(p.base);
    const BoostPolygon clip = ToBoost(p.sweep);
    BoostMulti result;
    bg::difference(subject, clip, result);
    // Both libraries must agree on what they computed, up to the rounding of intersections.
    PolygonDifference ours;
    PolygonList oursResult;
    ours.Compute(p.base, p.sweep, oursResult);
    double oursArea = 0.0;
    for (const IntPolygon& q : oursResult.Items()) oursArea += std::fabs(static_cast<double>(bg::area(ToBoost(q))));
    const double boostArea = std::fabs(static_cast<double>(bg::area(result)));
    if (result.size() != oursResult.Size() || std::fabs(boostArea - oursArea) > 1e-3 * oursArea) {
        std::fprintf(stderr, "Boost: %zu polygons, area %.0f; Clipper: %zu polygons, area %.0f\n", result.size(),
                     boostArea, oursResult.Size(), oursArea);
        state.SkipWithError("Boost.Geometry and Clipper disagree on the difference");
    }
    const long long before = g_allocations.load();
    for (auto _ : state) {
        result.clear();
        bg::difference(subject, clip, result);
        benchmark::DoNotOptimize(result.data());
    }
    Counters(state, g_allocations.load() - before, p);
}

// Both mesh rebuilds alone.
void BM_Meshes(benchmark::State& state) {
    Pipeline p(static_cast<int>(state.range(0)), ShapeOf(state), true);
    p.Frame();
    const long long before = g_allocations.load();
    for (auto _ : state) {
        BuildTurningMesh(p.profile.Edge(), p.settings, p.scratch, p.piece);
        BuildProjectionMesh(p.profile.Edge(), 0.0f, p.silhouette);
        benchmark::DoNotOptimize(p.piece.positions.data());
        benchmark::ClobberMemory();
    }
    Counters(state, g_allocations.load() - before, p);
}

// A memcpy of as many bytes as the two rebuilt meshes hold: the floor of any rebuild.
void BM_Memcpy(benchmark::State& state) {
    Pipeline p(static_cast<int>(state.range(0)), ShapeOf(state), true);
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

void Sizes(benchmark::internal::Benchmark* b) {
    for (int shape : {kTurned, kJagged}) {
        for (int points : {10, 100, 300, 1000}) b->Args({points, shape});
    }
    b->ArgNames({"points", "jagged"})->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_Pipeline)->Apply(Sizes);
BENCHMARK(BM_PipelineWhole)->Apply(Sizes);
BENCHMARK(BM_PipelineStrokes)->Apply(Sizes);
BENCHMARK(BM_DiffLocal)->Apply(Sizes);
BENCHMARK(BM_DiffClipperWhole)->Apply(Sizes);
BENCHMARK(BM_DiffBoost)->Apply(Sizes);
BENCHMARK(BM_Meshes)->Apply(Sizes);
BENCHMARK(BM_Memcpy)->Apply(Sizes);

// Passes every report on to the reporter the command line chose (console, or JSON with
// --benchmark_format=json) and keeps each run's time for the summary.
class SummaryReporter : public benchmark::BenchmarkReporter {
public:
    explicit SummaryReporter(std::unique_ptr<benchmark::BenchmarkReporter> shown) : shown_(std::move(shown)) {
        shown_->SetOutputStream(&std::cout);
        shown_->SetErrorStream(&std::cerr);
    }
    bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }
    void Finalize() override { shown_->Finalize(); }
    void ReportRuns(const std::vector<Run>& runs) override {
        shown_->ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.run_name.function_name;
            // args look like "points:300/jagged:1"
            int points = 0;
            int jagged = 0;
            std::sscanf(run.run_name.args.c_str(), "points:%d/jagged:%d", &points, &jagged);
            // Microseconds, whatever the unit; over repetitions the fastest, the one least
            // disturbed by whatever else the machine is doing.
            const double us = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
                              benchmark::GetTimeUnitMultiplier(run.time_unit);
            auto& slot = times[{jagged, points}];
            const auto found = slot.find(name);
            slot[name] = found == slot.end() ? us : std::min(found->second, us);
        }
    }
    std::map<std::pair<int, int>, std::map<std::string, double>> times;

private:
    std::unique_ptr<benchmark::BenchmarkReporter> shown_;
};

}  // namespace

int main(int argc, char** argv) {
    bool json = false;
    for (int i = 1; i < argc; ++i) json |= std::string(argv[i]) == "--benchmark_format=json";
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter(json ? std::unique_ptr<benchmark::BenchmarkReporter>(new benchmark::JSONReporter)
                                  : std::unique_ptr<benchmark::BenchmarkReporter>(new benchmark::ConsoleReporter));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The summary goes to stderr, so that --benchmark_format=json on stdout stays valid JSON.
    std::fprintf(
        stderr,
        "\nSummary: real time in microseconds per frame (the fastest repetition), S = %d.\n"
        "pipeline = sweep, box test, difference, edges and both meshes, the same cut every frame; strokes = the\n"
        "same with a fresh stroke along the profile every frame; whole = the same cut with the difference on\n"
        "the whole profile; local/clipper/boost = the difference alone (our profile cut, Clipper on the\n"
        "whole, Boost.Geometry on the whole); meshes = both rebuilds alone; memcpy = the rebuilt meshes' bytes\n"
        "copied once (the in-run reference of the pipeline); the local path is the reference of the whole.\n",
        kSegments);
    std::fprintf(stderr, "%-7s %6s %9s %9s %9s %8s %8s %8s %8s %8s %9s %9s %9s %9s\n", "shape", "points", "pipeline",
                 "strokes", "whole", "local", "clipper", "boost", "meshes", "memcpy", "pipe/mcp", "strk/mcp",
                 "clp/local", "boost/clp");
    bool pipelineChecked = false;
    bool pipelineMet = true;
    bool wholeChecked = false;
    bool wholeMet = true;
    for (auto& [key, t] : reporter.times) {
        const auto get = [&](const char* name) { return t.count(name) ? t[name] : NAN; };
        const double pipeline = get("BM_Pipeline");
        const double whole = get("BM_PipelineWhole");
        const double local = get("BM_DiffLocal");
        const double clipper = get("BM_DiffClipperWhole");
        const double boost = get("BM_DiffBoost");
        const double meshes = get("BM_Meshes");
        const double copy = get("BM_Memcpy");
        const double strokes = get("BM_PipelineStrokes");
        std::fprintf(stderr, "%-7s %6d %9.2f %9.2f %9.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2fx %8.2fx %8.2fx %8.2fx\n",
                     key.first ? "jagged" : "turned", key.second, pipeline, strokes, whole, local, clipper, boost,
                     meshes, copy, pipeline / copy, strokes / copy, clipper / local, boost / clipper);
        // The fresh stroke every frame is the honest figure; the repeated cut is shown beside it.
        if (key.second == 300 && !std::isnan(strokes) && !std::isnan(copy)) {
            pipelineChecked = true;
            pipelineMet = pipelineMet && strokes <= 2.0 * copy;
        }
        if (!std::isnan(clipper) && !std::isnan(local)) {
            if (key.first == kTurned && key.second >= 100) {
                wholeChecked = true;
                wholeMet = wholeMet && clipper <= 3.0 * local;
            }
            if (key.first == kJagged && key.second == 1000) {
                wholeChecked = true;
                wholeMet = wholeMet && clipper <= 500.0;
            }
        }
    }
    if (pipelineChecked) {
        std::fprintf(stderr, "Target at 300 surface points, both shapes (a fresh stroke a frame <= 2x memcpy): %s\n",
                     pipelineMet ? "met" : "MISSED");
    }
    if (wholeChecked) {
        std::fprintf(stderr,
                     "Target for the whole-profile cut (<= 3x the local path on turned profiles of 100+ points, "
                     "<= 0.5 ms at 1000 jagged points): %s\n",
                     wholeMet ? "met" : "MISSED");
    }
    return 0;
}
