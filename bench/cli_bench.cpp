// The command line's rate: a sweep of line widths through the screens' own run, written as
// CSV or JSON to /dev/null; items per second are cases per second. tools/measure-cli sets the
// same sweep beside skrf.media.MLine.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

constexpr int cases = 10000;  // 1 mil upwards in steps of 0.001 mil

void sweep(benchmark::State& state, const char* subcommand, const char* format) {
    std::FILE* nowhere = std::fopen("/dev/null", "w");
    const std::vector<std::string> arguments = {
        "korvat", subcommand, "--width", "1mil:10.999mil:0.001mil", "--format", format};
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    for (auto _ : state) {
        const auto status = answerCommandLine(static_cast<int>(argv.size()), argv.data(), stdin, nowhere, stderr);
        if (status != 0) state.SkipWithError("the sweep failed");
    }
    state.SetItemsProcessed(state.iterations() * cases);
    std::fclose(nowhere);
}

void BM_analyzeMicrostripCsv(benchmark::State& state) { sweep(state, "am", "csv"); }
BENCHMARK(BM_analyzeMicrostripCsv)->Unit(benchmark::kMillisecond);
void BM_analyzeMicrostripJson(benchmark::State& state) { sweep(state, "am", "json"); }
BENCHMARK(BM_analyzeMicrostripJson)->Unit(benchmark::kMillisecond);
void BM_analyzeStriplineCsv(benchmark::State& state) { sweep(state, "as", "csv"); }
BENCHMARK(BM_analyzeStriplineCsv)->Unit(benchmark::kMillisecond);

}  // namespace
