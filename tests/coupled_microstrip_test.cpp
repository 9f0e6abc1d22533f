#include "models/coupled_microstrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace korvat {

namespace {

struct Geometry {
    double f, h, t, W, S, er;  // MHz, inches
};

// Within the formulas' stated range (W/h, S/h 0.1–10, f·h up to 15 GHz·mm), thin to thick copper.
const Geometry pairs[] = {
    {0, 1, 0, 1, 1, 4.4},
    {0, 1, 0, 0.1, 0.1, 2.2},
    {0, 1, 0, 10, 10, 10.2},
    {0, 0.008, 0.0014, 0.005, 0.005, 4.4},
    {1000, 0.008, 0.0014, 0.006, 0.008, 4.4},
    {10000, 0.0079, 0.0007, 0.0079, 0.004, 3.5},
    {5000, 0.025, 0.0007, 0.02, 0.01, 9.8},
    {0, 1, 0.1, 2, 0.5, 4.4},
    {20000, 0.004, 0.0007, 0.004, 0.004, 3.0},
};

CoupledAnalysis analyse(const Geometry& g) {
    return coupledMicrostripAnalysis({g.f, g.h, g.t, g.W, g.S, g.er});
}

TEST(CoupledMicrostrip, ModesLieEitherSideOfTheSingleStrip) {
    for (const Geometry& g : pairs) {
        const CoupledAnalysis a = analyse(g);
        ASSERT_TRUE(a) << g.W << " " << g.S;
        EXPECT_TRUE(a.withinStatedRange);
        EXPECT_LT(a.result.zOdd, a.result.zSingle) << g.f << " " << g.W << " " << g.S;
        EXPECT_LT(a.result.zSingle, a.result.zEven) << g.f << " " << g.W << " " << g.S;
        EXPECT_GT(a.result.coupling, 0);
        EXPECT_LT(a.result.coupling, 1);
        // The odd mode has more of its field in the air of the gap.
        EXPECT_LT(a.result.erOdd, a.result.erEven);
        EXPECT_GT(a.result.erOdd, 1);
        EXPECT_LT(a.result.erEven, g.er);
    }
}

TEST(CoupledMicrostrip, DifferentialAndCommonImpedancesAreExactMultiples) {
    for (const Geometry& g : pairs) {
        const CoupledAnalysis a = analyse(g);
        EXPECT_EQ(a.result.zDiff, 2 * a.result.zOdd);
        EXPECT_EQ(a.result.zCommon, a.result.zEven / 2);
        EXPECT_EQ(a.result.coupling, (a.result.zEven - a.result.zOdd) / (a.result.zEven + a.result.zOdd));
    }
}

TEST(CoupledMicrostrip, AirGivesAnEffectiveConstantOfOne) {
    for (const Geometry& g : pairs) {
        const CoupledAnalysis a = analyse({g.f, g.h, g.t, g.W, g.S, 1});
        ASSERT_TRUE(a);
        EXPECT_EQ(a.result.erOdd, 1) << g.W << " " << g.S << " " << g.t;
        EXPECT_EQ(a.result.erEven, 1);
        EXPECT_EQ(a.result.erSingle, 1);
    }
}

// Far apart, the strips no longer see each other: both modes are the single strip, thick or not
// (statically; the even mode's impedance dispersion keeps a term of its own, below). The odd
// mode's fit tends there only for W/h up to 1: for wider strips its Q10 term grows without bound
// once S/h is far past the stated 10.
TEST(CoupledMicrostrip, HugeGapGivesTheSingleStrip) {
    for (const Geometry& g : pairs) {
        if (g.W > g.h) continue;
        const CoupledAnalysis a = analyse({0, g.h, g.t, g.W, 1e5 * g.h, g.er});
        ASSERT_TRUE(a);
        EXPECT_NEAR(a.result.zOdd, a.result.zSingle, 1e-5 * a.result.zSingle) << g.W << " " << g.t;
        EXPECT_NEAR(a.result.zEven, a.result.zSingle, 1e-5 * a.result.zSingle) << g.W << " " << g.t;
        EXPECT_NEAR(a.result.erOdd, a.result.erSingle, 1e-5 * a.result.erSingle) << g.W << " " << g.t;
        EXPECT_NEAR(a.result.erEven, a.result.erSingle, 1e-5 * a.result.erSingle) << g.W << " " << g.t;
        const CoupledAnalysis f = analyse({g.f, g.h, g.t, g.W, 1e5 * g.h, g.er});
        EXPECT_NEAR(f.result.zOdd, f.result.zSingle, 1e-5 * f.result.zSingle);
        EXPECT_NEAR(f.result.erOdd, f.result.erSingle, 1e-5 * f.result.erSingle);
        EXPECT_NEAR(f.result.erEven, f.result.erSingle, 1e-5 * f.result.erSingle);
        EXPECT_NEAR(f.result.zEven, f.result.zSingle, 0.01 * f.result.zSingle);
    }
}

TEST(CoupledMicrostrip, ThicknessTendsToZeroThickness) {
    for (const Geometry& g : pairs) {
        const CoupledAnalysis zero = analyse({g.f, g.h, 0, g.W, g.S, g.er});
        const CoupledAnalysis thin = analyse({g.f, g.h, 1e-9 * g.h, g.W, g.S, g.er});
        ASSERT_TRUE(zero && thin);
        EXPECT_NEAR(thin.result.zOdd, zero.result.zOdd, 1e-5 * zero.result.zOdd);
        EXPECT_NEAR(thin.result.zEven, zero.result.zEven, 1e-5 * zero.result.zEven);
        EXPECT_NEAR(thin.result.erOdd, zero.result.erOdd, 1e-5 * zero.result.erOdd);
        EXPECT_NEAR(thin.result.erEven, zero.result.erEven, 1e-5 * zero.result.erEven);
        EXPECT_NEAR(thin.result.zSingle, zero.result.zSingle, 1e-5 * zero.result.zSingle);
    }
}

TEST(CoupledMicrostrip, ThickCopperLowersBothModes) {
    const CoupledAnalysis zero = analyse({0, 0.008, 0, 0.006, 0.006, 4.4});
    const CoupledAnalysis thick = analyse({0, 0.008, 0.0014, 0.006, 0.006, 4.4});
    EXPECT_LT(thick.result.zOdd, zero.result.zOdd);
    EXPECT_LT(thick.result.zEven, zero.result.zEven);
    // More so the odd mode, whose field crosses the gap between the strips' sides.
    EXPECT_GT(1 - thick.result.zOdd / zero.result.zOdd, 1 - thick.result.zEven / zero.result.zEven);
}

TEST(CoupledMicrostrip, StaticAtZeroFrequencyAndDispersionRaisesEffectiveConstants) {
    for (const Geometry& g : pairs) {
        const CoupledAnalysis s = analyse({0, g.h, g.t, g.W, g.S, g.er});
        const CoupledAnalysis f = analyse({g.f > 0 ? g.f : 10000, g.h, g.t, g.W, g.S, g.er});
        EXPECT_GT(f.result.erOdd, s.result.erOdd);
        EXPECT_GT(f.result.erEven, s.result.erEven);
        EXPECT_GT(f.result.erSingle, s.result.erSingle);
        EXPECT_LT(f.result.erEven, g.er);
        EXPECT_LT(f.result.erOdd, g.er);
    }
}

// Hammerstad and Jensen's zero-thickness strip in air has the exact limits: a thin wire over its
// image when narrow, a parallel-plate line when wide.
TEST(CoupledMicrostrip, SingleStripLimits) {
    using coupled_microstrip_detail::airImpedance;
    // Narrow: Z01 → (η0/2π)·ln(8/u) (a thin wire of radius W/4 over its image).
    EXPECT_NEAR(airImpedance(1e-4), 376.730313668 / (2 * std::numbers::pi) * std::log(8 / 1e-4),
                1e-6 * airImpedance(1e-4));
    // Wide: Z01 → η0/u, a parallel-plate line (to the fringing's 1/u order).
    EXPECT_NEAR(airImpedance(1e4) * 1e4 / 376.730313668, 1, 2e-3);
    EXPECT_EQ(coupled_microstrip_detail::staticEffectiveEr(1, 1), 1);
}

TEST(CoupledMicrostrip, KirschningJansenDispersionOfAStaticValue) {
    EXPECT_EQ(kirschningJansenDispersion({.erStatic = 3.3, .er = 4.4, .W = 0.01, .h = 0.008, .f = 0}), 3.3);
    EXPECT_EQ(kirschningJansenDispersion({.erStatic = 1, .er = 1, .W = 0.01, .h = 0.008, .f = 20000}), 1);
    double previous = 3.3;
    for (const double f : {1000.0, 5000.0, 20000.0, 100000.0}) {
        const double e =
            kirschningJansenDispersion({.erStatic = 3.3, .er = 4.4, .W = 0.01, .h = 0.008, .f = f});
        EXPECT_GT(e, previous);
        EXPECT_LT(e, 4.4);
        previous = e;
    }
    // The single strip of the pair uses the same law.
    const MicrostripStrip s = hammerstadJensenStrip(5000, 0.008, 0.0014, 0.01, 4.4);
    EXPECT_EQ(s.effectiveEr, kirschningJansenDispersion({s.erStatic, 4.4, 0.01, 0.008, 5000}));
}

// The law as the command line applies it to a field solve's static value, over the boards it
// meets: rising with f toward Er, never past it, and reaching it at very high fn = f·h.
double dispersedAtFn(double erStatic, double er, double u, double fn) {
    const double h = 0.04;  // inches, 1.016 mm
    return kirschningJansenDispersion(
        {.erStatic = erStatic, .er = er, .W = u * h, .h = h, .f = fn / (h * 25.4) * 1000});
}

TEST(CoupledMicrostrip, KirschningJansenDispersionRisesMonotonicallyTowardEr) {
    for (const double er : {2.2, 4.4, 10.2, 13.0}) {
        for (const double u : {0.1, 1.0, 10.0}) {
            const double e0 = 1 + (er - 1) * 0.7;
            double last = e0;
            for (double fn = 0.01; fn < 2000; fn *= 1.3) {
                const double e = dispersedAtFn(e0, er, u, fn);
                EXPECT_GE(e, last) << er << " " << u << " " << fn;
                EXPECT_LT(e, er);
                last = e;
            }
            EXPECT_GT(dispersedAtFn(e0, er, u, 1e4), er - 0.01 * (er - e0));
        }
    }
}

// A published point: a 50 Ω line on alumina (Er 10, h 0.635 mm, W/h 0.95) rises from about 6.7
// to about 7.4 by 20 GHz (fn 12.7).
TEST(CoupledMicrostrip, KirschningJansenDispersionKnownRise) {
    const double e = dispersedAtFn(6.7, 10, 0.95, 12.7);
    EXPECT_GT(e, 7.1);
    EXPECT_LT(e, 7.7);
}

TEST(CoupledMicrostrip, StatedRange) {
    EXPECT_TRUE(analyse({0, 1, 0, 0.1, 10, 18}).withinStatedRange);
    EXPECT_FALSE(analyse({0, 1, 0, 0.09, 1, 4}).withinStatedRange);
    EXPECT_FALSE(analyse({0, 1, 0, 1, 11, 4}).withinStatedRange);
    EXPECT_FALSE(analyse({0, 1, 0, 1, 1, 19}).withinStatedRange);
    // f·h = 15 GHz·mm at 0.5906 inch and 1 GHz, 15.24 at 0.6 inch.
    EXPECT_FALSE(analyse({1000, 0.6, 0, 0.6, 0.6, 4}).withinStatedRange);
}

struct Refusal {
    Geometry g;
    CoupledRefusal why;
};

TEST(CoupledMicrostrip, RefusesWhatItCannotEvaluate) {
    const Refusal cases[] = {
        {{0, 0, 0, 1, 1, 4}, CoupledRefusal::badGeometry},
        {{0, 1, 0, 0, 1, 4}, CoupledRefusal::badGeometry},
        {{0, 1, 0, 1, -1, 4}, CoupledRefusal::badGeometry},
        {{0, 1, -1e-3, 1, 1, 4}, CoupledRefusal::badGeometry},
        {{0, 1, 0, NAN, 1, 4}, CoupledRefusal::badGeometry},
        {{0, INFINITY, 0, 1, 1, 4}, CoupledRefusal::badGeometry},
        {{0, 1, 0, 1, 1, 0.99}, CoupledRefusal::badDielectric},
        {{0, 1, 0, 1, 1, INFINITY}, CoupledRefusal::badDielectric},
        {{-1, 1, 0, 1, 1, 4}, CoupledRefusal::badFrequency},
        {{NAN, 1, 0, 1, 1, 4}, CoupledRefusal::badFrequency},
    };
    for (const Refusal& c : cases) {
        const CoupledAnalysis a = analyse(c.g);
        EXPECT_FALSE(a);
        EXPECT_EQ(a.refusal, c.why) << c.g.f << " " << c.g.h << " " << c.g.W << " " << c.g.S << " " << c.g.er;
        EXPECT_EQ(a.result.zDiff, 0);
    }
}

// Anywhere in the design range, a result is finite and positive or a refusal, never a NaN.
TEST(CoupledMicrostrip, DesignRangeGivesFiniteResultsOrRefusals) {
    for (const double w : {1e-3, 1e-2, 0.1, 1.0, 10.0, 100.0}) {
        for (const double s : {1e-3, 1e-2, 0.1, 1.0, 10.0, 100.0}) {
            for (const double t : {0.0, 0.035, 0.35}) {
                const CoupledAnalysis a = analyse({3000, 0.008, t * 0.008, w * 0.008, s * 0.008, 4.4});
                if (a) {
                    EXPECT_TRUE(coupledResultFinite(a.result)) << w << " " << s << " " << t;
                } else {
                    EXPECT_EQ(a.refusal, CoupledRefusal::notFinite);
                }
            }
        }
    }
}

}  // namespace

}  // namespace korvat
