/*
 * Checks coupledStriplineAnalysis against results obtained in other ways: Cohn's elliptic
 * integrals at zero thickness, the parallel-plate form of a wide strip, the single strip for a
 * huge gap and the zero-thickness values for vanishing copper. For real copper thickness it checks
 * order instead: odd below single below even, and lower impedances than with no copper thickness.
 * The remaining tests cover the stated range and the refusals. The model is given h, and the plane
 * spacing is b = 2h + t.
 */
#include "models/coupled_stripline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace korvat {

namespace {

constexpr double eta0 = 376.730313668;

// Cohn's exact zero-thickness impedances, written from the elliptic integrals of the standard
// library (not the model's arithmetic-geometric mean): (η0/4√Er)·K(k')/K(k). The single strip's
// is the pair's with the gap infinite, k = tanh(πW/2b).
double cohn(double k, double er) {
    // std::comp_ellint_1 takes the modulus k and not k², so the complementary modulus √(1 − k²) is
    // passed in the same form.
    const double kc = std::sqrt(1 - k * k);
    return eta0 / (4 * std::sqrt(er)) * std::comp_ellint_1(kc) / std::comp_ellint_1(k);
}

struct ExactCase {
    double wb, sb, er;  // W/b, S/b
};

TEST(CoupledStripline, ZeroThicknessIsCohnsExactSolution) {
    const ExactCase cases[] = {{0.1, 0.05, 1},  {0.1, 1, 1},   {0.5, 0.2, 1},  {0.5, 0.05, 4.4},
                               {1, 0.1, 2.2},   {1, 1, 1},     {2, 0.2, 10.2}, {0.3, 0.5, 3.5},
                               {0.05, 0.02, 1}, {1.5, 0.01, 4}};
    for (const ExactCase& c : cases) {
        const double b = 1;
        const CoupledAnalysis a =
            coupledStriplineAnalysis({.h = b / 2, .t = 0, .W = c.wb * b, .S = c.sb * b, .er = c.er});
        ASSERT_TRUE(a) << c.wb << " " << c.sb;
        const double pi = std::numbers::pi;
        // The even mode's modulus is the product ta·tc and the odd mode's the quotient ta/tc. The
        // quotient stays below 1 because W + S exceeds W. As the gap grows tc tends to 1 and both
        // moduli tend to ta, the single strip's.
        const double ta = std::tanh(pi * c.wb / 2), tc = std::tanh(pi * (c.wb + c.sb) / 2);
        EXPECT_NEAR(a.result.zEven, cohn(ta * tc, c.er), 1e-10 * a.result.zEven) << c.wb << " " << c.sb;
        EXPECT_NEAR(a.result.zOdd, cohn(ta / tc, c.er), 1e-10 * a.result.zOdd) << c.wb << " " << c.sb;
        EXPECT_NEAR(a.result.zSingle, cohn(ta, c.er), 1e-10 * a.result.zSingle);
        EXPECT_EQ(a.result.erOdd, c.er);
        EXPECT_EQ(a.result.erEven, c.er);
        EXPECT_TRUE(a.withinStatedRange);
    }
}

// A wide single strip is two parallel plates with four fringing edges: (η0/4)/(W/b + 2 ln 2/π),
// which Cohn gives as within about 1 % from W/b 0.35 up and closer for wider strips.
TEST(CoupledStripline, WideSingleStripAgreesWithTheParallelPlateForm) {
    // With h = 0.5 and t = 0, b is 1 and so is W/b; the expected value is 94.18/(1 + 0.4413) ≈
    // 65.3 Ω.
    const CoupledAnalysis a = coupledStriplineAnalysis({.h = 0.5, .t = 0, .W = 1, .S = 1, .er = 1});
    ASSERT_TRUE(a);
    EXPECT_NEAR(a.result.zSingle, eta0 / 4 / (1 + 2 * std::numbers::ln2 / std::numbers::pi),
                1e-3 * a.result.zSingle);
}

struct Geometry {
    double h, t, W, S, er;
};

const Geometry pairs[] = {
    {0.5, 0, 0.5, 0.5, 1},
    {0.0055, 0.0007, 0.005, 0.005, 4.0},
    {0.01, 0.0014, 0.004, 0.008, 3.5},
    {1, 0.05, 0.3, 0.5, 2.2},
    {1, 0.1, 2, 1, 10.2},
    {0.005, 0.00035, 0.003, 0.003, 4.4},
    {1, 0.02, 0.05, 0.2, 1},
    {1, 0.2, 1, 2, 4.4},
};

TEST(CoupledStripline, ModesLieEitherSideOfTheSingleStrip) {
    for (const Geometry& g : pairs) {
        const CoupledAnalysis a = coupledStriplineAnalysis({g.h, g.t, g.W, g.S, g.er});
        ASSERT_TRUE(a);
        EXPECT_LT(a.result.zOdd, a.result.zSingle) << g.W << " " << g.S << " " << g.t;
        EXPECT_LT(a.result.zSingle, a.result.zEven) << g.W << " " << g.S << " " << g.t;
        EXPECT_GT(a.result.coupling, 0);
        EXPECT_LT(a.result.coupling, 1);
        EXPECT_EQ(a.result.zDiff, 2 * a.result.zOdd);
        EXPECT_EQ(a.result.zCommon, a.result.zEven / 2);
        EXPECT_EQ(a.result.coupling, (a.result.zEven - a.result.zOdd) / (a.result.zEven + a.result.zOdd));
    }
}

TEST(CoupledStripline, HugeGapGivesTheSingleStrip) {
    for (const Geometry& g : pairs) {
        // The gap is 50 plane spacings, where tanh(π(W + S)/2b) is 1 in double precision, so both
        // modes have to meet the single strip closely.
        const CoupledAnalysis a = coupledStriplineAnalysis({g.h, g.t, g.W, 50 * (2 * g.h + g.t), g.er});
        ASSERT_TRUE(a);
        EXPECT_NEAR(a.result.zOdd, a.result.zSingle, 1e-9 * a.result.zSingle);
        EXPECT_NEAR(a.result.zEven, a.result.zSingle, 1e-9 * a.result.zSingle);
    }
}

TEST(CoupledStripline, ThicknessTendsToTheExactZeroThicknessValues) {
    for (const Geometry& g : pairs) {
        const CoupledAnalysis zero = coupledStriplineAnalysis({g.h, 0, g.W, g.S, g.er});
        // A thickness of 1e-9 h must land next to the result for exactly 0; a term that blows up
        // or jumps as t goes to 0 would show here.
        const CoupledAnalysis thin = coupledStriplineAnalysis({g.h, 1e-9 * g.h, g.W, g.S, g.er});
        ASSERT_TRUE(zero && thin);
        EXPECT_NEAR(thin.result.zOdd, zero.result.zOdd, 1e-6 * zero.result.zOdd);
        EXPECT_NEAR(thin.result.zEven, zero.result.zEven, 1e-6 * zero.result.zEven);
        EXPECT_NEAR(thin.result.zSingle, zero.result.zSingle, 1e-6 * zero.result.zSingle);
        // Copper takes field from the gap and the planes: every impedance falls.
        if (g.t > 0) {
            const CoupledAnalysis thick = coupledStriplineAnalysis({g.h, g.t, g.W, g.S, g.er});
            EXPECT_LT(thick.result.zOdd, zero.result.zOdd);
            EXPECT_LT(thick.result.zEven, zero.result.zEven);
            EXPECT_LT(thick.result.zSingle, zero.result.zSingle);
        }
    }
}

TEST(CoupledStripline, FringingCapacitanceOfAZeroThicknessEdge) {
    EXPECT_DOUBLE_EQ(coupled_stripline_detail::fringingCapacitance(0),
                     2 * std::numbers::ln2 / std::numbers::pi);
    // The value next to zero must join the one at zero, about 0.4413, without a step.
    EXPECT_NEAR(coupled_stripline_detail::fringingCapacitance(1e-12),
                2 * std::numbers::ln2 / std::numbers::pi, 1e-9);
    EXPECT_GT(coupled_stripline_detail::fringingCapacitance(0.1),
              coupled_stripline_detail::fringingCapacitance(0.05));
}

TEST(CoupledStripline, StatedRangeIsThinStripsAndGapsOfFiveThicknesses) {
    // b = 2h + t: t/b 0.1 exactly at h = 0.45, t = 0.1.
    EXPECT_TRUE(coupledStriplineAnalysis({0.45, 0.1, 1, 0.5, 4}).withinStatedRange);
    // Here b = 0.9, so t/b ≈ 0.111 is past 0.1. The next case has t/b ≈ 0.048 but a gap of 0.49,
    // just under 5t = 0.5.
    EXPECT_FALSE(coupledStriplineAnalysis({0.4, 0.1, 1, 0.5, 4}).withinStatedRange);
    EXPECT_FALSE(coupledStriplineAnalysis({1, 0.1, 1, 0.49, 4}).withinStatedRange);
}

struct Refusal {
    Geometry g;
    CoupledRefusal why;
};

TEST(CoupledStripline, RefusesWhatItCannotEvaluate) {
    // The last case has valid inputs but W/b = 500000. tanh of such a number rounds to 1, which
    // leaves a complementary modulus of 0 and no usable impedance, so the reason is notFinite and
    // not badGeometry.
    const Refusal cases[] = {
        {{0, 0, 1, 1, 4}, CoupledRefusal::badGeometry},
        {{1, 0, 0, 1, 4}, CoupledRefusal::badGeometry},
        {{1, 0, 1, 0, 4}, CoupledRefusal::badGeometry},
        {{1, -0.1, 1, 1, 4}, CoupledRefusal::badGeometry},
        {{1, 0, NAN, 1, 4}, CoupledRefusal::badGeometry},
        {{1, 0, 1, INFINITY, 4}, CoupledRefusal::badGeometry},
        {{1, 0, 1, 1, 0.5}, CoupledRefusal::badDielectric},
        {{1, 0, 1, 1, NAN}, CoupledRefusal::badDielectric},
        {{1, 0, 1e6, 1, 4}, CoupledRefusal::notFinite},
    };
    for (const Refusal& c : cases) {
        const CoupledAnalysis a = coupledStriplineAnalysis({c.g.h, c.g.t, c.g.W, c.g.S, c.g.er});
        EXPECT_FALSE(a);
        EXPECT_EQ(a.refusal, c.why) << c.g.h << " " << c.g.t << " " << c.g.W << " " << c.g.S << " " << c.g.er;
        // A refused analysis leaves its result at zero instead of half-computed numbers.
        EXPECT_EQ(a.result.zDiff, 0);
    }
}

}  // namespace

}  // namespace korvat
