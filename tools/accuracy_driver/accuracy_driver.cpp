// Runs the program's own line models on request, for tools/accuracy, which compares them with
// a field solver and the published closed forms. One request per line on standard input, one
// answer per line on standard output, every number at full precision:
//
//   ma f h t W er    ->  z0 effectiveEr wavelength            (Analyze Microstrip)
//   md f z0 h t er   ->  W effectiveEr wavelength tooHigh     (Design Microstrip)
//   sa f h t W er    ->  z0 wavelength thick                  (Analyze Stripline)
//   sd f z0 h t er   ->  W wavelength tooHigh                 (Design Stripline)
//
// Lengths in inches, frequency in MHz. tooHigh is 1 where the design screen shows
// "Specified Z0 is Too High" instead of a width; thick is 1 where the analysis warns that the
// strip is too thick for its formulas.

#include <cstdio>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>

#include "models/microstrip.h"
#include "models/stripline.h"

using namespace korvat;

namespace {

void print(std::initializer_list<double> values) {
    const char* separator = "";
    for (double v : values) {
        std::printf("%s%.17g", separator, v);
        separator = " ";
    }
    std::printf("\n");
}

bool answer(const std::string& line) {
    std::istringstream in(line);
    std::string kind;
    double v[5] = {};
    if (!(in >> kind >> v[0] >> v[1] >> v[2] >> v[3] >> v[4])) return false;
    if (kind == "ma") {
        const auto r =
            microstripAnalysis({.f = v[0], .h = v[1], .t = v[2], .W = v[3], .er = v[4]}, {}).outputs;
        print({r.z0, r.effectiveEr, r.wavelength});
    } else if (kind == "md") {
        const auto r =
            microstripSynthesis({.f = v[0], .z0 = v[1], .h = v[2], .t = v[3], .er = v[4]}, {}).outputs;
        // As a fresh visit to the screen judges it: no width check before this one.
        const bool tooHigh = !microstripDesignShown(r.verdict, microstripWidthCheck(v[2], r.W, 0));
        print({r.W, r.effectiveEr, r.wavelength, tooHigh ? 1.0 : 0.0});
    } else if (kind == "sa") {
        const auto r =
            striplineAnalysis({.f = v[0], .h = v[1], .t = v[2], .W = v[3], .er = v[4]}, {}).outputs;
        print({r.z0, r.wavelength, r.verdict == StriplineVerdict::thickStrip ? 1.0 : 0.0});
    } else if (kind == "sd") {
        const auto r =
            striplineSynthesis({.f = v[0], .z0 = v[1], .h = v[2], .t = v[3], .er = v[4]}, {}).outputs;
        print({r.W, r.wavelength, r.verdict == StriplineVerdict::impedanceTooHigh ? 1.0 : 0.0});
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!answer(line)) {
            std::fprintf(stderr, "accuracy_driver: cannot read request: %s\n", line.c_str());
            return 2;
        }
        std::fflush(stdout);
    }
    return 0;
}
