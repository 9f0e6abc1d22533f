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

#include <cstdint>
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
// narrower than 2h/69, or negative, is not shown.
bool microstripWidthShown(double h, double W) {
    if (W == 0) return false;
    const double widthCheck = (h * 2 + W) / W;
    return !(widthCheck < 0 || widthCheck > 70);
}

bool answer(const std::string& line) {
    std::istringstream in(line);
    std::string kind;
    double v[5] = {};
    if (!(in >> kind >> v[0] >> v[1] >> v[2] >> v[3] >> v[4])) return false;
    if (kind == "ma") {
        double z0 = 0, effectiveEr = 0, wavelength = 0;
        microstripAnalysis(v[0], z0, v[1], v[2], v[3], v[4], effectiveEr, wavelength);
        print({z0, effectiveEr, wavelength});
    } else if (kind == "md") {
        double W = 0, effectiveEr = 0, wavelength = 0;
        std::int16_t warning = 0;
        microstripSynthesis(v[0], v[1], v[2], v[3], W, v[4], effectiveEr, wavelength, warning);
        const bool tooHigh = warning != 0 || !microstripWidthShown(v[2], W);
        print({W, effectiveEr, wavelength, tooHigh ? 1.0 : 0.0});
    } else if (kind == "sa") {
        double z0 = 0, wavelength = 0;
        std::int16_t warning = 0;
        striplineAnalysis(v[0], z0, v[1], v[2], v[3], v[4], wavelength, warning);
        print({z0, wavelength, static_cast<double>(warning)});
    } else if (kind == "sd") {
        double W = 0, wavelength = 0;
        std::int16_t warning = 0;
        striplineSynthesis(v[0], v[1], v[2], v[3], W, v[4], wavelength, warning);
        print({W, wavelength, warning != 0 ? 1.0 : 0.0});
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
