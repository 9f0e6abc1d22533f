#pragma once
// What every fuzz target checks with: a property that does not hold aborts, so that libFuzzer
// keeps the input as a crash.

#include <cstdlib>

namespace korvat {

inline void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace korvat
