// The command line's rate: a sweep of line widths through the screens' seam, written as CSV or
// JSON to /dev/null, with the values as given and with --as-typed, and a shorter one with the
// field method (a solve a case); items per second are cases per second (a sweep uses every
// core). tools/measure-cli sets the same kind of sweep beside skrf.media.MLine.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace korvat {

namespace {

constexpr int cases = 10000;  // 0.1 mm upwards in steps of 0.00029 mm

void run(benchmark::State& state, const std::vector<std::string>& arguments, int count) {
    std::FILE* nowhere = std::fopen("/dev/null", "w");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    for (auto _ : state) {
        const auto status =
            answerCommandLine(static_cast<int>(argv.size()), argv.data(), stdin, nowhere, stderr);
        if (status != 0) state.SkipWithError("the sweep failed");
    }
    state.SetItemsProcessed(state.iterations() * count);
    std::fclose(nowhere);
}

void sweep(benchmark::State& state, const char* subcommand, const char* format, bool asTyped) {
    std::vector<std::string> arguments = {"korvat",  subcommand, "--width",  "0.1mm:3.09971mm:0.0003mm",
                                          "--units", "mm",       "--format", format};
    if (asTyped) arguments.push_back("--as-typed");
    run(state, arguments, cases);
}

// 400 widths from 0.1 mm to 3.09 mm under 1 oz copper on 0.2 mm prepreg, each solved.
constexpr int fieldCases = 400;
void fieldSweep(benchmark::State& state, const char* subcommand, std::vector<std::string> geometry) {
    std::vector<std::string> arguments = {
        "korvat",   subcommand, "--method",    "field", "--width", "0.1mm:3.09mm:0.0075mm",
        "--height", "0.2mm",    "--thickness", "1oz",   "--er",    "4.4",
        "--units",  "mm",       "--format",    "csv"};
    arguments.insert(arguments.end(), geometry.begin(), geometry.end());
    run(state, arguments, fieldCases);
}

void BM_analyzeMicrostripCsv(benchmark::State& state) { sweep(state, "am", "csv", false); }
BENCHMARK(BM_analyzeMicrostripCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_analyzeMicrostripCsvAsTyped(benchmark::State& state) { sweep(state, "am", "csv", true); }
BENCHMARK(BM_analyzeMicrostripCsvAsTyped)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_analyzeMicrostripJson(benchmark::State& state) { sweep(state, "am", "json", false); }
BENCHMARK(BM_analyzeMicrostripJson)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_analyzeStriplineCsv(benchmark::State& state) { sweep(state, "as", "csv", false); }
BENCHMARK(BM_analyzeStriplineCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_analyzeMicrostripFieldCsv(benchmark::State& state) {
    fieldSweep(state, "am", {"--mask-thickness", "15um", "--mask-er", "3.5"});
}
BENCHMARK(BM_analyzeMicrostripFieldCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_analyzeStriplineFieldCsv(benchmark::State& state) {
    fieldSweep(state, "as", {"--height-above", "0.3mm", "--er-above", "3.8"});
}
BENCHMARK(BM_analyzeStriplineFieldCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

// The differential pairs' closed forms in a sweep of 316 x 316 widths and gaps (10^5 pairs) to
// CSV, at 5 GHz with both modes' dispersion: the command line's batches on every core.
void BM_analyzeCoupledMicrostripFormulaCsv(benchmark::State& state) {
    run(state,
        {"korvat", "acm", "--method", "formula", "--freq", "5GHz", "--height", "0.2mm", "--thickness", "1oz",
         "--width", "0.05mm:0.365mm:0.001mm", "--gap", "0.05mm:0.365mm:0.001mm", "--format", "csv"},
        316 * 316);
}
BENCHMARK(BM_analyzeCoupledMicrostripFormulaCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

// A few pairs on the field solver: each case a pair solve and the single strip's.
void BM_analyzeCoupledMicrostripFieldCsv(benchmark::State& state) {
    run(state,
        {"korvat", "acm", "--height", "0.2mm", "--thickness", "1oz", "--width", "0.1mm:0.4mm:0.02mm", "--gap",
         "0.1mm,0.2mm", "--format", "csv"},
        32);
}
BENCHMARK(BM_analyzeCoupledMicrostripFieldCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

}  // namespace korvat
