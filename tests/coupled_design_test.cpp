/*
 * Checks designCoupled, which searches one dimension, width or gap, for the value at which a
 * supplied Zdiff function meets a target. The first tests feed it a law with a known inverse, so
 * the root, the 5 % and 10 % windows, their clipping and the failures can be compared with exact
 * numbers. The later ones plug in the microstrip and stripline models through zdiffOf and analyse
 * the design again to see that it gives the target.
 */
#include "models/coupled_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "models/coupled_microstrip.h"
#include "models/coupled_stripline.h"

namespace korvat {

namespace {

// A line whose Zdiff is known in closed form: Zdiff = 100·(h/W)^0.5, so W = h·(100/Z)².
std::optional<double> rootLaw(double W) { return 100 / std::sqrt(W); }

TEST(CoupledDesign, FindsTheExactRootOfAKnownLaw) {
    // The extreme targets still keep both windows inside 0.001 to 100 at h = 1: for 2800 the low
    // 10 % end is (100/3080)² ≈ 0.00105, for 30 the high one is (100/27)² ≈ 13.7. That is why no
    // clip flag may be set below.
    for (const double target : {30.0, 85.0, 100.0, 1000.0, 2800.0}) {
        const CoupledDesign d =
            designCoupled(rootLaw, {.target = target, .dimension = CoupledDimension::width, .h = 1});
        ASSERT_TRUE(d) << target;
        EXPECT_NEAR(d.zdiff / target, 1, designTolerance) << target;
        // W goes as 1/Z², so a small relative error in Zdiff is doubled in W; hence twice the
        // tolerance.
        EXPECT_NEAR(d.value, std::pow(100 / target, 2), 2 * designTolerance * d.value) << target;
        EXPECT_LE(d.evaluations, 10) << target;
        // ±5 %: Zdiff from 0.95 to 1.05 of the target, W from (100/1.05Z)² to (100/0.95Z)².
        EXPECT_NEAR(d.within5.low, std::pow(100 / (1.05 * target), 2), 3e-4 * d.within5.low);
        EXPECT_NEAR(d.within5.high, std::pow(100 / (0.95 * target), 2), 3e-4 * d.within5.high);
        EXPECT_NEAR(d.within10.low, std::pow(100 / (1.10 * target), 2), 3e-4 * d.within10.low);
        EXPECT_NEAR(d.within10.high, std::pow(100 / (0.90 * target), 2), 3e-4 * d.within10.high);
        EXPECT_FALSE(d.within5.lowClipped || d.within5.highClipped || d.within10.lowClipped ||
                     d.within10.highClipped);
    }
}

TEST(CoupledDesign, WindowsAreClippedToTheSearchRange) {
    // Zdiff at W = 100h is 10 Ω: a 10.2 Ω design has its −5 % end beyond 100h.
    const CoupledDesign d =
        designCoupled(rootLaw, {.target = 10.2, .dimension = CoupledDimension::width, .h = 1});
    ASSERT_TRUE(d);
    EXPECT_TRUE(d.within5.highClipped);
    // Unclipped, this end would be (100/9.69)² ≈ 106.5. A clipped end is the range limit itself,
    // so it is compared exactly. The other end, (100/10.71)² ≈ 87.2, lies inside.
    EXPECT_EQ(d.within5.high, 100);
    EXPECT_FALSE(d.within5.lowClipped);
    EXPECT_TRUE(d.within10.highClipped);
}

struct Unreachable {
    double target;
    CoupledDimension dimension;
    CoupledDesignFailure failure;
};

TEST(CoupledDesign, RefusesTargetsOutOfReachNamingTheDimension) {
    // Zdiff over 0.001h..100h runs from 10 Ω to 3162 Ω.
    const Unreachable cases[] = {
        {5000, CoupledDimension::width, CoupledDesignFailure::targetTooHigh},
        {5, CoupledDimension::width, CoupledDesignFailure::targetTooLow},
        {5000, CoupledDimension::gap, CoupledDesignFailure::targetTooHigh},
        {-1, CoupledDimension::gap, CoupledDesignFailure::badRequest},
    };
    for (const Unreachable& c : cases) {
        const CoupledDesign d =
            designCoupled(rootLaw, {.target = c.target, .dimension = c.dimension, .h = 1});
        EXPECT_FALSE(d);
        EXPECT_EQ(d.failure, c.failure) << c.target;
        // A failed design must still name the dimension that was asked for.
        EXPECT_EQ(d.dimension, c.dimension);
    }
    EXPECT_EQ(std::string(coupledDimensionName(CoupledDimension::width)), "width");
    EXPECT_EQ(std::string(coupledDimensionName(CoupledDimension::gap)), "gap");
}

TEST(CoupledDesign, AnAnalysisThatRefusesStopsTheDesign) {
    const auto refusing = [](double W) -> std::optional<double> {
        if (W > 0.5) return std::nullopt;
        return 100 / std::sqrt(W);
    };
    // 90 Ω needs W = (100/90)² ≈ 1.23, which lies where this law returns nothing, so the root
    // cannot be reached without a refusal.
    const CoupledDesign d =
        designCoupled(refusing, {.target = 90, .dimension = CoupledDimension::width, .h = 1});
    EXPECT_EQ(d.failure, CoupledDesignFailure::analysisRefused);
}

// The models plugged in: design, then analyse the design, gives the target.
struct ModelCase {
    const char* what;
    bool stripline;
    CoupledDimension dimension;
    double fixed;  // the other dimension
    double target;
    // Only the microstrip model takes f; the stripline cases leave it at 0.
    double f, h, t, er;
};

// Puts value in the dimension being designed and c.fixed in the other, then runs the model. The
// tests use it both as the law to search and to check the design and its window ends afterwards.
std::optional<double> zdiffOf(const ModelCase& c, double value) {
    const double W = c.dimension == CoupledDimension::width ? value : c.fixed;
    const double S = c.dimension == CoupledDimension::gap ? value : c.fixed;
    const CoupledAnalysis a = c.stripline ? coupledStriplineAnalysis({c.h, c.t, W, S, c.er})
                                          : coupledMicrostripAnalysis({c.f, c.h, c.t, W, S, c.er});
    if (!a) return std::nullopt;
    return a.result.zDiff;
}

TEST(CoupledDesign, ModelsRoundTrip) {
    const ModelCase cases[] = {
        {"microstrip 90 Ω, gap 0.2 mm", false, CoupledDimension::width, 0.2 / 25.4, 90, 1000, 0.2 / 25.4,
         0.0014, 4.4},
        {"microstrip 100 Ω, width 5 mil", false, CoupledDimension::gap, 0.005, 100, 1000, 0.005, 0.0007, 4.0},
        {"microstrip 85 Ω, gap 4 mil", false, CoupledDimension::width, 0.004, 85, 5000, 0.004, 0.0007, 3.5},
        {"stripline 100 Ω, gap 5 mil", true, CoupledDimension::width, 0.005, 100, 0, 0.006, 0.0007, 4.0},
        {"stripline 90 Ω, width 4 mil", true, CoupledDimension::gap, 0.004, 90, 0, 0.005, 0.0007, 3.8},
        {"stripline 85 Ω, zero thickness", true, CoupledDimension::width, 0.006, 85, 0, 0.01, 0, 4.4},
    };
    for (const ModelCase& c : cases) {
        const CoupledDesign d = designCoupled([&](double v) { return zdiffOf(c, v); },
                                              {.target = c.target, .dimension = c.dimension, .h = c.h});
        ASSERT_TRUE(d) << c.what;
        const std::optional<double> z = zdiffOf(c, d.value);
        ASSERT_TRUE(z);
        // Exact on purpose: the reported Zdiff must be the analysis at d.value itself, not an
        // interpolation between neighbouring points.
        EXPECT_EQ(*z, d.zdiff) << c.what;
        EXPECT_LE(std::fabs(*z / c.target - 1), designTolerance) << c.what;
        EXPECT_LE(d.evaluations, 12) << c.what;
        // The windows bracket the design, the 10 % one around the 5 % one, and their ends are
        // where Zdiff is 5 % and 10 % off.
        EXPECT_LT(d.within10.low, d.within5.low) << c.what;
        EXPECT_LT(d.within5.low, d.value) << c.what;
        EXPECT_LT(d.value, d.within5.high) << c.what;
        EXPECT_LT(d.within5.high, d.within10.high) << c.what;
        const double lowEnd = *zdiffOf(c, d.within5.low), highEnd = *zdiffOf(c, d.within5.high);
        // Zdiff rises with the gap but falls with the width, so the low end of a window is at 0.95
        // of the target in a gap design and at 1.05 in a width design.
        const bool rising = c.dimension == CoupledDimension::gap;
        EXPECT_NEAR(lowEnd / c.target, rising ? 0.95 : 1.05, 1e-4) << c.what;
        EXPECT_NEAR(highEnd / c.target, rising ? 1.05 : 0.95, 1e-4) << c.what;
    }
}

TEST(CoupledDesign, ModelsRefuseUnreachableTargetsNamingTheDimension) {
    // A gap design cannot go below the Zdiff of strips touching, nor above that of strips apart.
    const ModelCase tooHigh{"", false, CoupledDimension::gap, 0.008, 300, 1000, 0.008, 0.0014, 4.4};
    const CoupledDesign d = designCoupled([&](double v) { return zdiffOf(tooHigh, v); },
                                          {.target = 300, .dimension = CoupledDimension::gap, .h = 0.008});
    EXPECT_EQ(d.failure, CoupledDesignFailure::targetTooHigh);
    EXPECT_EQ(d.dimension, CoupledDimension::gap);
    // The refusal also reports the highest Zdiff within reach, which has to lie below the 300 Ω
    // asked for.
    EXPECT_LT(d.reachHigh, 300);
    const ModelCase tooLow{"", true, CoupledDimension::width, 0.005, 1, 0, 0.006, 0.0007, 4};
    const CoupledDesign e = designCoupled([&](double v) { return zdiffOf(tooLow, v); },
                                          {.target = 1, .dimension = CoupledDimension::width, .h = 0.006});
    EXPECT_EQ(e.failure, CoupledDesignFailure::targetTooLow);
    EXPECT_EQ(e.dimension, CoupledDimension::width);
}

}  // namespace

}  // namespace korvat
