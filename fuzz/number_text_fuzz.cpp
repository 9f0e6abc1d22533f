// Any byte string is read without a crash: the value, or fault 6 or 13, and nothing shown is
// ever a not-a-number or an infinity. Rounding for display never throws.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/number_text.h"
#include "core/trap.h"
#include "fuzz_require.h"

namespace korvat {

namespace {

void requireShowable(const std::string& text) {
    require(text.find("nan") == std::string::npos && text.find("inf") == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    try {
        const double value = textToNumber(input);
        require(std::isfinite(value));
        requireShowable(numberToText(value));
    } catch (const RuntimeFault& f) {
        require(f.code == fault::overflow || f.code == fault::typeMismatch);
    }
    for (int decimals : {3, 4, 5}) {
        std::string text = input;
        int recorded = 0;
        try {
            recorded = roundForDisplay(text, decimals);
        } catch (...) {
            std::abort();
        }
        require(recorded == 0 || recorded == fault::overflow || recorded == fault::typeMismatch);
        requireShowable(text);
    }
    return 0;
}

}  // namespace korvat
