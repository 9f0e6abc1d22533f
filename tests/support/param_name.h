#pragma once
// Names the cases of a parameterised test by what they are: the case as PrintTo shows it, its
// letters and digits kept and every run of anything else one underscore, so that a name reads
// as its case, stays the same from run to run and `ctest -R` can select it.
//
//   void PrintTo(const FitCase& c, std::ostream* os) { *os << "column " << c.column << ...; }
//   INSTANTIATE_TEST_SUITE_P(Cases, ConsoleFit, ::testing::Values(...), PrintedName());

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace korvat {

inline std::string testNameFrom(std::string_view text) {
    std::string name;
    bool gap = false;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (gap && !name.empty()) name += '_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

struct PrintedName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        const std::string name = testNameFrom(::testing::PrintToString(info.param));
        return name.empty() ? "case_" + std::to_string(info.index) : name;
    }
};

}  // namespace korvat
