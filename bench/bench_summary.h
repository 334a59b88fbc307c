#pragma once
// A summary table for a benchmark program: the runs chosen on the command line report as usual
// on standard output (so that --benchmark_format=json stays valid JSON), and each row of the
// table, on standard error, sets a figure beside its in-run reference (the 15-body run, an idle
// frame, ...) and their ratio, since on a shared machine only ratios within one run hold.
//
//   int main(int argc, char** argv) {
//       return ww::bench::RunWithSummary(argc, argv, "title", {{"BM_X/240", "BM_X/15"}});
//   }
// Add --benchmark_summary=off to leave the table out.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ww::bench {

struct SummaryRow {
    std::string run;        // a benchmark's full name, e.g. "BM_Raycasts1000/240"
    std::string reference;  // the run it is read against; empty: itself
    // When set: the ratio figure / reference must not exceed this, and the row says so.
    std::optional<double> targetRatio;
    // Wall time instead of the benchmark thread's CPU time (for work spread over threads).
    bool wallTime = false;
};

// CPU (and, under "wall:" + name, real) time per iteration of each run, in microseconds.
using Measured = std::map<std::string, double>;

namespace detail {

class CapturingReporter final : public benchmark::BenchmarkReporter {
public:
    CapturingReporter(benchmark::BenchmarkReporter* inner, Measured& out) : inner_(inner), out_(out) {}
    bool ReportContext(const Context& context) override { return inner_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        inner_->ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            out_[r.benchmark_name()] = 1e6 * r.cpu_accumulated_time / static_cast<double>(r.iterations);
            out_["wall:" + r.benchmark_name()] = 1e6 * r.real_accumulated_time / static_cast<double>(r.iterations);
        }
    }
    void Finalize() override { inner_->Finalize(); }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> inner_;
    Measured& out_;
};

}  // namespace detail

// Runs the benchmarks with the usual output; fills `measured`.
inline bool RunBenchmarks(int& argc, char** argv, Measured& measured, bool& summary) {
    summary = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--benchmark_summary=off") == 0) {
            summary = false;
            for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
            --argc;
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    detail::CapturingReporter reporter(benchmark::CreateDefaultDisplayReporter(), measured);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

inline void PrintSummary(const std::string& title, const std::vector<SummaryRow>& rows, const Measured& m) {
    std::fprintf(stderr, "\n%s\n", title.c_str());
    std::fprintf(stderr, "%-40s %12s %-32s %12s %8s\n", "run", "us", "reference", "us",
                 "ratio");  // CPU us unless (wall)
    for (const SummaryRow& row : rows) {
        const std::string& ref = row.reference.empty() ? row.run : row.reference;
        const std::string prefix = row.wallTime ? "wall:" : "";
        const auto a = m.find(prefix + row.run), b = m.find(prefix + ref);
        if (a == m.end() || b == m.end()) continue;  // not chosen by the filter
        const double ratio = b->second > 0.0 ? a->second / b->second : 0.0;
        std::fprintf(stderr, "%-40s %12.1f %-32s %12.1f %7.2fx%s", row.run.c_str(), a->second, ref.c_str(), b->second,
                     ratio, row.wallTime ? " (wall)" : "");
        if (row.targetRatio) {
            std::fprintf(stderr, "  target <= %.2fx: %s", *row.targetRatio,
                         ratio <= *row.targetRatio ? "met" : "NOT met");
        }
        std::fprintf(stderr, "\n");
    }
}

inline int RunWithSummary(int argc, char** argv, const std::string& title, const std::vector<SummaryRow>& rows) {
    Measured measured;
    bool summary = true;
    if (!RunBenchmarks(argc, argv, measured, summary)) return 1;
    if (summary) PrintSummary(title, rows, measured);
    return 0;
}

}  // namespace ww::bench
