// Runs the program's own line models on request, for tools/accuracy, which compares them with
// a field solver and the published closed forms. One request per line on standard input, one
// answer per line on standard output, every number at full precision:
//
//   ma f h t W er    ->  z0 effectiveEr wavelength            (Analyze Microstrip)
//   md f z0 h t er   ->  W effectiveEr wavelength tooHigh     (Design Microstrip)
//   sa f h t W er    ->  z0 wavelength warning                (Analyze Stripline)
//   sd f z0 h t er   ->  W wavelength tooHigh                 (Design Stripline)
//
// Lengths in inches, frequency in MHz. tooHigh is 1 where the design screen shows
// "Specified Z0 is Too High" instead of a width.

#include <cstdio>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>

#include "models/microstrip.h"
#include "models/stripline.h"

namespace {

void print(std::initializer_list<double> values) {
    const char* separator = "";
    for (double v : values) {
        std::printf("%s%.17g", separator, v);
        separator = " ";
    }
    std::printf("\n");
}

// The Design Microstrip screen's own judgement of the width, besides the model's warning: a strip
// narrower than 2h/69, or negative, is not shown. (A width of exactly 0 fails the division and
// the screen's check lets it pass.)
bool microstripWidthShown(double h, double W) {
    if (W == 0) return true;
    const double widthCheck = (h * 2 + W) / W;
    return !(widthCheck < 0 || widthCheck > 70);
}

bool answer(const std::string& line) {
    std::istringstream in(line);
    std::string kind;
    double v[5] = {};
    if (!(in >> kind >> v[0] >> v[1] >> v[2] >> v[3] >> v[4])) return false;
    if (kind == "ma") {
        const auto r =
            microstripAnalysis({.f = v[0], .h = v[1], .t = v[2], .W = v[3], .er = v[4]},
                               {}).outputs;
        print({r.z0, r.effectiveEr, r.wavelength});
    } else if (kind == "md") {
        const auto r =
            microstripSynthesis({.f = v[0], .z0 = v[1], .h = v[2], .t = v[3], .er = v[4]},
                                {}).outputs;
        const bool tooHigh = r.warningCode != 0 || !microstripWidthShown(v[2], r.W);
        print({r.W, r.effectiveEr, r.wavelength, tooHigh ? 1.0 : 0.0});
    } else if (kind == "sa") {
        const auto r =
            striplineAnalysis({.f = v[0], .h = v[1], .t = v[2], .W = v[3], .er = v[4]},
                              {}).outputs;
        print({r.z0, r.wavelength, static_cast<double>(r.warningCode)});
    } else if (kind == "sd") {
        const auto r =
            striplineSynthesis({.f = v[0], .z0 = v[1], .h = v[2], .t = v[3], .er = v[4]},
                               {}).outputs;
        print({r.W, r.wavelength, r.warningCode != 0 ? 1.0 : 0.0});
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
