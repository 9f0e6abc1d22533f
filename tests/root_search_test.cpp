// The one monotone root search (core/root_search.h) on functions whose roots are known in closed
// form; the designs on it are tested with their models and the solver.

#include "core/root_search.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvat {

namespace {

using namespace root_search;

TEST(RootSearch, RootOfRisingAndFallingFunctions) {
    const Function cube = [](double x) -> std::optional<double> { return x * x * x; };
    const Root r = findMonotoneRoot(cube, 8, {1e-3, 1e3}, 1, {.tolerance = 1e-10});
    ASSERT_TRUE(r);
    EXPECT_NEAR(r.x, 2, 1e-9);
    const Function falling = [](double x) -> std::optional<double> { return 1 / x; };
    const Root f = findMonotoneRoot(falling, 4, {1e-3, 1e3}, 100, {.tolerance = 1e-10});
    ASSERT_TRUE(f);
    EXPECT_NEAR(f.x, 0.25, 1e-9);
    // A power law is a straight line in logarithms: the secant lands on it at once.
    const Function law = [](double x) -> std::optional<double> { return 100 / std::sqrt(x); };
    const Root l = findMonotoneRoot(law, 90, {1e-3, 1e2}, 0.3, {.tolerance = 1e-4});
    ASSERT_TRUE(l);
    EXPECT_LE(l.evaluations, 3);
}

TEST(RootSearch, OutOfReachGivesTheNearestBoundExactly) {
    const Function cube = [](double x) -> std::optional<double> { return x * x * x; };
    const Root high = findMonotoneRoot(cube, 1e12, {1e-3, 1e3}, 1);
    EXPECT_EQ(high.found, Found::outOfReach);
    EXPECT_EQ(high.x, 1e3);
    const Root low = findMonotoneRoot(cube, 1e-12, {1e-3, 1e3}, 1);
    EXPECT_EQ(low.found, Found::outOfReach);
    EXPECT_EQ(low.x, 1e-3);
}

TEST(RootSearch, RefusalsAndBadRequests) {
    const Function refusing = [](double) -> std::optional<double> { return std::nullopt; };
    EXPECT_EQ(findMonotoneRoot(refusing, 1, {1, 2}, 1).found, Found::refused);
    const Function negative = [](double) -> std::optional<double> { return -1.0; };
    EXPECT_EQ(findMonotoneRoot(negative, 1, {1, 2}, 1).found, Found::refused);
    const Function cube = [](double x) -> std::optional<double> { return x * x * x; };
    EXPECT_EQ(findMonotoneRoot(cube, -1, {1, 2}, 1).found, Found::badRequest);
    EXPECT_EQ(findMonotoneRoot(cube, 1, {2, 1}, 1).found, Found::badRequest);
    EXPECT_EQ(findMonotoneRoot(cube, 1, {0, 1}, 1).found, Found::badRequest);
    // A function that never settles: a bounded number of evaluations, then says so.
    int calls = 0;
    const Function jumpy = [&](double x) -> std::optional<double> { return ++calls % 2 ? x : 1 / x; };
    const Root j = findMonotoneRoot(jumpy, 3, {1e-3, 1e3}, 1, {.tolerance = 1e-12, .maxEvaluations = 12});
    EXPECT_NE(j.found, Found::root);
    EXPECT_LE(j.evaluations, 12);
}

TEST(RootSearch, RangeWithinABand) {
    // f = 100/√x: within 100 (1 ± 0.1) for x from (1/1.1)² to (1/0.9)².
    const Function law = [](double x) -> std::optional<double> { return 100 / std::sqrt(x); };
    const Range r = rangeWithin(law, 100, 0.1, {1e-3, 1e2}, 1, {.tolerance = 1e-8});
    ASSERT_TRUE(r);
    EXPECT_NEAR(r.low, 1 / (1.1 * 1.1), 1e-7);
    EXPECT_NEAR(r.high, 1 / (0.9 * 0.9), 1e-7);
    EXPECT_FALSE(r.lowLimited || r.highLimited);
    // A band that runs past the bound ends there, marked.
    const Range clipped = rangeWithin(law, 10.2, 0.05, {1e-3, 1e2}, 96, {.tolerance = 1e-8});
    ASSERT_TRUE(clipped);
    EXPECT_TRUE(clipped.highLimited);
    EXPECT_EQ(clipped.high, 1e2);
    EXPECT_FALSE(clipped.lowLimited);
    EXPECT_EQ(rangeWithin(law, 100, 1.5, {1e-3, 1e2}, 1).found, Found::badRequest);
}

}  // namespace

}  // namespace korvat
