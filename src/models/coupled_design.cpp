#include "models/coupled_design.h"

#include <cmath>

#include "core/root_search.h"

namespace korvat {

namespace {

// Each search stops at half the tolerance, so that the result holds with margin.
constexpr root_search::Settings searchSettings{.tolerance = designTolerance / 2, .maxEvaluations = 40};

CoupledDesignFailure failureOf(root_search::Found found) {
    switch (found) {
        case root_search::Found::refused: return CoupledDesignFailure::analysisRefused;
        case root_search::Found::badRequest: return CoupledDesignFailure::badRequest;
        default: return CoupledDesignFailure::noConvergence;
    }
}

ToleranceWindow windowOf(const root_search::Range& r) {
    return {.low = r.low, .high = r.high, .lowClipped = r.lowLimited, .highClipped = r.highLimited};
}

}  // namespace

const char* coupledDimensionName(CoupledDimension d) {
    return d == CoupledDimension::width ? "width" : "gap";
}

CoupledDesign designCoupled(const ZdiffOf& zdiff, const CoupledDesignRequest& request) {
    CoupledDesign out;
    out.dimension = request.dimension;
    if (!(std::isfinite(request.target) && request.target > 0 && std::isfinite(request.h) && request.h > 0)) {
        out.failure = CoupledDesignFailure::badRequest;
        return out;
    }
    const root_search::Function f = zdiff;
    const root_search::Bounds bounds{designLowestRatio * request.h, designHighestRatio * request.h};
    const root_search::Root root = root_search::findMonotoneRoot(
        f, request.target, bounds, std::sqrt(bounds.lo * bounds.hi), searchSettings);
    out.evaluations = root.evaluations;
    if (root.found == root_search::Found::outOfReach) {
        const std::optional<double> zLow = zdiff(bounds.lo), zHigh = zdiff(bounds.hi);
        out.evaluations += 2;
        if (!zLow || !zHigh) {
            out.failure = CoupledDesignFailure::analysisRefused;
            return out;
        }
        out.reachLow = std::fmin(*zLow, *zHigh);
        out.reachHigh = std::fmax(*zLow, *zHigh);
        out.failure = root.value < request.target ? CoupledDesignFailure::targetTooHigh
                                                  : CoupledDesignFailure::targetTooLow;
        return out;
    }
    if (!root) {
        out.failure = failureOf(root.found);
        return out;
    }
    out.value = root.x;
    out.zdiff = root.value;

    const root_search::Range r5 =
        root_search::rangeWithin(f, request.target, 0.05, bounds, root.x, searchSettings);
    out.windowEvaluations += r5.evaluations;
    const root_search::Range r10 =
        r5 ? root_search::rangeWithin(f, request.target, 0.10, bounds, root.x, searchSettings)
           : root_search::Range{};
    out.windowEvaluations += r10.evaluations;
    if (!r5 || !r10) {
        out.failure = failureOf(r5 ? r10.found : r5.found);
        return out;
    }
    out.within5 = windowOf(r5);
    out.within10 = windowOf(r10);
    return out;
}

}  // namespace korvat
