#pragma once
// The lathe benchmarks' reporter: the usual output on standard output, and the fastest
// repetition of each benchmark kept (real time, microseconds) for the summary that the program
// prints on standard error afterwards.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ww::bench {

// Passes every report on to the reporter `--benchmark_format` asks for (json, else console),
// so that standard output stays in that format, and keeps the fastest run of each benchmark.
class FastestRunReporter : public benchmark::BenchmarkReporter {
public:
    // Reads the format from the command line before benchmark::Initialize consumes it.
    FastestRunReporter(int argc, char** argv) {
        std::string format = "console";
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            const std::string flag = "--benchmark_format=";
            if (arg.rfind(flag, 0) == 0) format = arg.substr(flag.size());
        }
        if (format == "json") {
            inner_ = std::make_unique<benchmark::JSONReporter>();
        } else {
            inner_ = std::make_unique<benchmark::ConsoleReporter>();
        }
    }

    bool ReportContext(const Context& context) override {
        inner_->SetOutputStream(&GetOutputStream());
        inner_->SetErrorStream(&GetErrorStream());
        return inner_->ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        inner_->ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const double us = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
                              benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string name = run.run_name.function_name;
            const auto found = times_.find(name);
            times_[name] = found == times_.end() ? us : std::min(found->second, us);
        }
    }
    void Finalize() override { inner_->Finalize(); }

    // NaN for a benchmark that did not run (filtered out, or failed).
    [[nodiscard]] double Microseconds(const std::string& name) const {
        const auto found = times_.find(name);
        return found == times_.end() ? NAN : found->second;
    }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> inner_;
    std::map<std::string, double> times_;
};

}  // namespace ww::bench
