#pragma once
// Designing a coupled pair: the one free dimension (the width with the gap fixed, or the gap with
// the width fixed) whose Zdiff is the target, and the ranges of it that keep Zdiff within ±5 %
// and ±10 % of the target. Generic: the analysis is any function of the dimension that returns
// Zdiff, or nothing when it refuses, and is monotone over the search range (Zdiff falls as the
// width grows and rises with the gap; the direction is read from the range's ends). A closed
// form and a field solver plug in alike.
//
// The search is core/root_search.h's, on the logarithm of the dimension from 0.001·h to 100·h,
// started at their geometric middle, to Zdiff within 0.01 % of the target (a stop at half that,
// so that the result holds with margin). The windows' ends are found the same way from the design
// outwards. A target out of reach costs the range's two ends besides, for the message.
//
//   designCoupled(W ↦ zdiff(W), {.target = 100, .dimension = width, .h = 1})
//       -> dimension with |Zdiff/100 − 1| ≤ 1e-4; for the closed forms about 5 analyses
//          (bench/coupled_bench.cpp counts them)
//   designCoupled(..., {.target = 5000, ...})  -> failure targetTooHigh, dimension width

#include <functional>
#include <optional>

namespace korvat {

enum class CoupledDimension { width, gap };

// "width" or "gap", for messages.
const char* coupledDimensionName(CoupledDimension d);

using ZdiffOf = std::function<std::optional<double>(double dimension)>;

struct CoupledDesignRequest {
    double target;  // the wanted Zdiff, ohms
    CoupledDimension dimension;
    double h;  // the board's height, the search range's unit
};

inline constexpr double designLowestRatio = 0.001;  // of h
inline constexpr double designHighestRatio = 100;
inline constexpr double designTolerance = 1e-4;  // relative, in Zdiff

// The dimensions between which Zdiff stays within a tolerance of the target; an end that lies
// beyond the search range is the range's end, and says so.
struct ToleranceWindow {
    double low = 0;
    double high = 0;
    bool lowClipped = false;
    bool highClipped = false;
};

enum class CoupledDesignFailure {
    none,
    targetTooHigh,    // above every Zdiff in the range
    targetTooLow,     // below every Zdiff in the range
    analysisRefused,  // the analysis gave no Zdiff at a point the search needed
    noConvergence,    // the search used up its analyses (Zdiff not monotone there)
    badRequest,       // a target or h not positive and finite
};

struct CoupledDesign {
    CoupledDesignFailure failure = CoupledDesignFailure::none;
    CoupledDimension dimension = CoupledDimension::width;  // what was solved for (or failed)
    double value = 0;                                      // the solved dimension
    double zdiff = 0;                                      // its Zdiff
    ToleranceWindow within5;                               // ±5 %
    ToleranceWindow within10;                              // ±10 %
    int evaluations = 0;                                   // analyses to find the value
    int windowEvaluations = 0;                             // and then the windows
    double reachLow = 0;   // when out of reach: the lowest and highest Zdiff in the range, for
    double reachHigh = 0;  //   messages (0 otherwise)

    explicit operator bool() const { return failure == CoupledDesignFailure::none; }
};

CoupledDesign designCoupled(const ZdiffOf& zdiff, const CoupledDesignRequest& request);

}  // namespace korvat
