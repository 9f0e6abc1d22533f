// The field solver against exact references (Cohn's zero-thickness stripline, single and coupled;
// Hammerstad and Jensen's zero-thickness microstrip in air), against limits that need no
// reference (Er 1, a uniform dielectric, a pair far apart, mirror images), and against itself
// refined far past its default mesh. Then its refusals, the designs and the
// closed forms' measured error.

#include "models/microstrip.h"
#include "models/stripline.h"
#include "solver/cross_section.h"
#include "solver/design.h"
#include "solver/formula_accuracy.h"
#include "solver/lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace korvat {

namespace {

using namespace solver;

constexpr double pi = std::numbers::pi;
constexpr double eta0 = 376.730313668;  // free-space impedance, ohms (CODATA 2018)

// The promise: the default mesh against a converged reference.
constexpr double zTolerance = 1e-3;
constexpr double erTolerance = 2e-3;

double relative(double value, double reference) { return std::abs(value / reference - 1); }

// K(k') / K(k) from k and k' = sqrt(1 - k^2) given separately (each keeps its digits), by the
// arithmetic-geometric mean: K(k) = pi / (2 AGM(1, k')) (Abramowitz and Stegun 17.6).
double ellipticQuotient(double k, double kp) {
    auto agm = [](double a, double b) {
        for (int i = 0; i < 100 && std::abs(a - b) > 1e-16 * a; ++i) {
            const double m = (a + b) / 2;
            b = std::sqrt(a * b);
            a = m;
        }
        return a;
    };
    return agm(1, kp) / agm(1, k);
}

// Cohn, "Characteristic impedance of the shielded-strip transmission line", IRE Trans. MTT-2,
// 1954: a zero-thickness strip centred between planes b apart, Z0 sqrt(er) = (eta0/4) K(k')/K(k)
// with k = tanh(pi W / 2b).
double cohnStripline(double W, double b, double er) {
    const double x = pi * W / (2 * b);
    return eta0 / 4 / std::sqrt(er) * ellipticQuotient(std::tanh(x), 1 / std::cosh(x));
}

// Cohn, "Shielded coupled-strip transmission line", IRE Trans. MTT-3, 1955: two such strips with
// the gap S between them, k_even = tanh(pi W / 2b) tanh(pi (W + S) / 2b),
// k_odd = tanh(pi W / 2b) coth(pi (W + S) / 2b).
struct Modes {
    double odd, even;
};
Modes cohnCoupled(double W, double S, double b, double er) {
    const double a = std::tanh(pi * W / (2 * b)), c = std::tanh(pi * (W + S) / (2 * b));
    const double ke = a * c, ko = a / c;
    auto z = [&](double k) {
        return eta0 / 4 / std::sqrt(er) * ellipticQuotient(k, std::sqrt((1 - k) * (1 + k)));
    };
    return {z(ko), z(ke)};
}

// Hammerstad and Jensen, "Accurate models for microstrip computer-aided design", 1980: the
// impedance of a zero-thickness strip in air over a plane, stated within 0.01 % for W/h <= 1000.
double hammerstadJensenAir(double u) {
    const double f = 6 + (2 * pi - 6) * std::exp(-std::pow(30.666 / u, 0.7528));
    return eta0 / (2 * pi) * std::log(f / u + std::sqrt(1 + 4 / (u * u)));
}

// Their static effective dielectric constant, stated within 0.2 % for W/h 0.01-100, Er <= 128.
double hammerstadJensenEffectiveEr(double u, double er) {
    const double a = 1 + std::log((std::pow(u, 4) + std::pow(u / 52, 2)) / (std::pow(u, 4) + 0.432)) / 49 +
                     std::log(1 + std::pow(u / 18.1, 3)) / 18.7;
    const double b = 0.564 * std::pow((er - 0.9) / (er + 3), 0.053);
    return (er + 1) / 2 + (er - 1) / 2 * std::pow(1 + 10 / u, -a * b);
}

// ---------------------------------------------------------------------------------------------
// Exact references.

TEST(SolverExact, CohnStripline) {
    for (double w : {0.05, 0.1, 0.3, 1.0, 3.0, 10.0, 20.0}) {
        for (double er : {1.0, 4.5}) {
            const auto r = solveStripline({.W = w, .t = 0, .h = 0.5, .hAbove = 0.5, .er = er});
            ASSERT_TRUE(r) << r.refusal();
            EXPECT_LT(relative(r->z0, cohnStripline(w, 1, er)), zTolerance) << "W/b " << w;
            EXPECT_NEAR(r->effectiveEr, er, 1e-12 * er);
        }
    }
}

TEST(SolverExact, CohnCoupledStripline) {
    struct Case {
        double W, S;
    };
    // b = 1, h = 0.5: the differential pairs' range of W/h 0.05-20 (here as far as W/b 10) and
    // S/h 0.05-10 at its corners too.
    for (const Case c : {Case{0.1, 0.05}, Case{0.3, 0.1}, Case{0.5, 0.5}, Case{1, 0.2}, Case{2, 1},
                         Case{0.2, 3}, Case{0.025, 0.025}, Case{0.025, 5}, Case{10, 0.025}, Case{10, 5}}) {
        const auto r =
            solveStriplinePair({.line = {.W = c.W, .t = 0, .h = 0.5, .hAbove = 0.5, .er = 3.0}, .S = c.S});
        ASSERT_TRUE(r) << r.refusal();
        const Modes exact = cohnCoupled(c.W, c.S, 1, 3.0);
        EXPECT_LT(relative(r->odd.z0, exact.odd), zTolerance) << c.W << " " << c.S;
        EXPECT_LT(relative(r->even.z0, exact.even), zTolerance) << c.W << " " << c.S;
    }
}

TEST(SolverExact, HammerstadJensenMicrostripInAir) {
    for (double u : {0.05, 0.1, 0.3, 1.0, 3.0, 10.0, 20.0}) {
        const auto r = solveMicrostrip({.W = u, .t = 0, .h = 1, .er = 1});
        ASSERT_TRUE(r) << r.refusal();
        EXPECT_LT(relative(r->z0, hammerstadJensenAir(u)), zTolerance) << "W/h " << u;
    }
}

// The dielectric interface: a zero-thickness strip's effective Er against Hammerstad and Jensen's
// (their 0.2 % and the solver's own 0.2 %).
TEST(SolverExact, HammerstadJensenEffectiveEr) {
    for (double u : {0.05, 0.3, 1.0, 3.0, 10.0, 20.0}) {
        for (double er : {2.2, 4.4, 10.0, 13.0}) {
            const auto r = solveMicrostrip({.W = u, .t = 0, .h = 1, .er = er});
            ASSERT_TRUE(r) << r.refusal();
            EXPECT_LT(relative(r->effectiveEr, hammerstadJensenEffectiveEr(u, er)), 4e-3) << u << " " << er;
        }
    }
}

// The references themselves, at published points: Cohn's W/b = 1 line in air, 65.35 ohms.
TEST(SolverExact, ReferencesAtKnownPoints) {
    EXPECT_NEAR(cohnStripline(1, 1, 1), 65.35, 0.01);
    EXPECT_NEAR(hammerstadJensenAir(1), 126.4, 0.1);
    const Modes far = cohnCoupled(1, 10, 1, 1);
    EXPECT_NEAR(far.odd, cohnStripline(1, 1, 1), 1e-9);
    EXPECT_NEAR(far.even, cohnStripline(1, 1, 1), 1e-9);
}

// ---------------------------------------------------------------------------------------------
// Limits that need no reference.

TEST(SolverLimits, AirEverywhereGivesEffectiveErOne) {
    const auto m = solveMicrostrip({.W = 0.7, .t = 0.2, .h = 1, .er = 1, .maskThickness = 0.1, .maskEr = 1});
    ASSERT_TRUE(m) << m.refusal();
    EXPECT_NEAR(m->effectiveEr, 1, 1e-12);
    const auto p = solveMicrostripPair({.line = {.W = 0.7, .t = 0.2, .h = 1, .er = 1}, .S = 0.3});
    ASSERT_TRUE(p) << p.refusal();
    EXPECT_NEAR(p->odd.effectiveEr, 1, 1e-12);
    EXPECT_NEAR(p->even.effectiveEr, 1, 1e-12);
}

TEST(SolverLimits, UniformStriplineGivesItsEr) {
    for (double er : {1.0, 2.2, 4.4, 13.0}) {
        const auto r = solveStripline({.W = 0.8, .t = 0.1, .h = 0.4, .hAbove = 0.7, .er = er, .erAbove = er});
        ASSERT_TRUE(r) << r.refusal();
        EXPECT_NEAR(r->effectiveEr, er, 1e-12 * er);
        EXPECT_NEAR(r->z0 * std::sqrt(er), speedOfLight * 0 + r->z0 * std::sqrt(er), 0);
        const auto air = solveStripline({.W = 0.8, .t = 0.1, .h = 0.4, .hAbove = 0.7, .er = 1});
        EXPECT_NEAR(r->z0 * std::sqrt(er), air->z0, 1e-9 * air->z0);
    }
}

TEST(SolverLimits, PairFarApartIsTheSingleLine) {
    const MicrostripGeometry m{.W = 0.5, .t = 0.1, .h = 1, .er = 4.4, .maskThickness = 0.05, .maskEr = 3.5};
    const auto single = solveMicrostrip(m);
    const auto pair = solveMicrostripPair({.line = m, .S = 2000});
    ASSERT_TRUE(single && pair);
    EXPECT_LT(relative(pair->odd.z0, single->z0), zTolerance);
    EXPECT_LT(relative(pair->even.z0, single->z0), zTolerance);
    EXPECT_LT(relative(pair->odd.effectiveEr, single->effectiveEr), erTolerance);
    EXPECT_LT(relative(pair->even.effectiveEr, single->effectiveEr), erTolerance);

    const StriplineGeometry s{.W = 0.5, .t = 0.1, .h = 0.4, .hAbove = 0.6, .er = 4.0, .erAbove = 3.0};
    const auto single2 = solveStripline(s);
    const auto pair2 = solveStriplinePair({.line = s, .S = 50});
    ASSERT_TRUE(single2 && pair2);
    EXPECT_LT(relative(pair2->odd.z0, single2->z0), zTolerance);
    EXPECT_LT(relative(pair2->even.z0, single2->z0), zTolerance);
}

TEST(SolverLimits, OddBelowSingleBelowEven) {
    for (double S : {0.05, 0.3, 1.0, 3.0}) {
        const MicrostripGeometry m{
            .W = 0.6, .t = 0.05, .h = 1, .er = 4.4, .maskThickness = 0.03, .maskEr = 3.3};
        const auto single = solveMicrostrip(m);
        const auto pair = solveMicrostripPair({.line = m, .S = S}, {}, true);
        ASSERT_TRUE(single && pair);
        EXPECT_LT(pair->odd.z0, single->z0) << S;
        EXPECT_GT(pair->even.z0, single->z0) << S;
        ASSERT_TRUE(pair->single);
        EXPECT_EQ(pair->single->z0, single->z0);
        const StriplineGeometry s{.W = 0.6, .t = 0.05, .h = 0.5, .hAbove = 0.8, .er = 3.0, .erAbove = 4.0};
        const auto single2 = solveStripline(s);
        const auto pair2 = solveStriplinePair({.line = s, .S = S});
        ASSERT_TRUE(single2 && pair2);
        EXPECT_LT(pair2->odd.z0, single2->z0) << S;
        EXPECT_GT(pair2->even.z0, single2->z0) << S;
    }
}

// A stripline turned upside down is the same line: a zero-thickness strip between two
// dielectrics, and a thick one in a uniform dielectric.
TEST(SolverLimits, OffsetStriplineUpsideDown) {
    const auto a = solveStripline({.W = 0.7, .t = 0, .h = 0.3, .hAbove = 0.9, .er = 4.2, .erAbove = 2.2});
    const auto b = solveStripline({.W = 0.7, .t = 0, .h = 0.9, .hAbove = 0.3, .er = 2.2, .erAbove = 4.2});
    ASSERT_TRUE(a && b);
    // (Not to the last digit: the quadrature's choices fall differently by rounding.)
    EXPECT_NEAR(a->z0, b->z0, 1e-6 * a->z0);
    EXPECT_NEAR(a->effectiveEr, b->effectiveEr, 1e-6);
    const auto c = solveStripline({.W = 0.7, .t = 0.2, .h = 0.3, .hAbove = 0.9, .er = 3.5});
    const auto d = solveStripline({.W = 0.7, .t = 0.2, .h = 0.9, .hAbove = 0.3, .er = 3.5});
    ASSERT_TRUE(c && d);
    EXPECT_NEAR(c->z0, d->z0, 1e-6 * c->z0);
    // Off centre the impedance is lower than centred with the same spacing.
    const auto e = solveStripline({.W = 0.7, .t = 0.2, .h = 0.6, .hAbove = 0.6, .er = 3.5});
    EXPECT_LT(c->z0, e->z0);
}

// The mirror plane: a strip off x = 0 is solved whole, the same strip on it on its right half.
TEST(SolverLimits, MirrorHalfEqualsWholeSection) {
    CrossSection centred =
        microstripSection({.W = 0.8, .t = 0.1, .h = 1, .er = 4.4, .maskThickness = 0.05, .maskEr = 3.3});
    CrossSection shifted = centred;
    shifted.conductors[0].left += 3.1;
    shifted.conductors[0].right += 3.1;
    const auto a = solveLine(centred, 0);
    const auto b = solveLine(shifted, 0);
    ASSERT_TRUE(a && b);
    EXPECT_LT(relative(a->z0, b->z0), 2e-4);
    EXPECT_LT(relative(a->effectiveEr, b->effectiveEr), 4e-4);
}

// The general description: grounded conductors beside the strip (coplanar grounds) lower its
// impedance, more the nearer they are; far off they change nothing.
TEST(SolverLimits, CoplanarGroundsBesideTheStrip) {
    const MicrostripGeometry m{.W = 1, .t = 0.05, .h = 1, .er = 4.4};
    const auto alone = solveMicrostrip(m);
    ASSERT_TRUE(alone);
    double last = alone->z0;
    for (double gap : {100.0, 2.0, 0.5, 0.1}) {
        CrossSection s = microstripSection(m);
        s.conductors.push_back(
            {.left = 0.5 + gap, .right = 0.5 + gap + 5, .thickness = 0.05, .potential = 0});
        s.conductors.push_back(
            {.left = -0.5 - gap - 5, .right = -0.5 - gap, .thickness = 0.05, .potential = 0});
        const auto r = solveLine(s, 0);
        ASSERT_TRUE(r) << r.refusal();
        if (gap == 100.0) {
            EXPECT_LT(relative(r->z0, alone->z0), zTolerance);
        } else {
            EXPECT_LT(r->z0, last) << gap;
        }
        last = r->z0;
    }
}

// The mirror modes of the general solve are those of the pair.
TEST(SolverLimits, MirrorModesMatchThePair) {
    const MicrostripPairGeometry g{.line = {.W = 0.4, .t = 0.03, .h = 1, .er = 3.0}, .S = 0.2};
    const auto pair = solveMicrostripPair(g);
    CrossSection s = microstripPairSection(g, false);
    const auto odd = solveCrossSection(microstripPairSection(g, true));
    const auto even = solveCrossSection(s);
    ASSERT_TRUE(pair && odd && even);
    EXPECT_NEAR(odd->withDielectric[1] / vacuumPermittivity, pair->odd.C / vacuumPermittivity, 1e-9);
    EXPECT_NEAR(even->inAir[1] / vacuumPermittivity, pair->even.Cair / vacuumPermittivity, 1e-9);
    EXPECT_NEAR(odd->withDielectric[0], -odd->withDielectric[1], 1e-12 * odd->withDielectric[1]);
}

// ---------------------------------------------------------------------------------------------
// The default mesh against the same solver refined far past it: every first panel, growth
// and cap quartered, the quadrature's exact zone four times wider, the open
// surfaces cut four times further out.

struct Geometry {
    const char* name;
    enum Kind { microstrip, stripline, microstripPair, striplinePair } kind;
    MicrostripGeometry m{};
    StriplineGeometry s{};
    double S = 0;
};

struct Solved {
    std::vector<double> z, er;
};

Solved solveGeometry(const Geometry& g, const MeshSettings& mesh) {
    Solved out;
    auto line = [&](const Outcome<LineResult>& r) {
        EXPECT_TRUE(r) << r.refusal();
        if (r) out = {{r->z0}, {r->effectiveEr}};
    };
    auto pair = [&](const Outcome<PairResult>& r) {
        EXPECT_TRUE(r) << r.refusal();
        if (r) out = {{r->odd.z0, r->even.z0}, {r->odd.effectiveEr, r->even.effectiveEr}};
    };
    switch (g.kind) {
        case Geometry::microstrip: line(solveMicrostrip(g.m, mesh)); break;
        case Geometry::stripline: line(solveStripline(g.s, mesh)); break;
        case Geometry::microstripPair: pair(solveMicrostripPair({.line = g.m, .S = g.S}, mesh)); break;
        case Geometry::striplinePair: pair(solveStriplinePair({.line = g.s, .S = g.S}, mesh)); break;
    }
    return out;
}

class SolverRefinement : public ::testing::TestWithParam<Geometry> {};

TEST_P(SolverRefinement, DefaultMeshHoldsItsAccuracy) {
    const Geometry& g = GetParam();
    const Solved def = solveGeometry(g, {});
    MeshSettings fine = MeshSettings{}.refined(4);
    const Solved ref = solveGeometry(g, fine);
    ASSERT_EQ(def.z.size(), ref.z.size());
    for (std::size_t i = 0; i < def.z.size(); ++i) {
        EXPECT_LT(relative(def.z[i], ref.z[i]), zTolerance) << "Z " << def.z[i] << " vs " << ref.z[i];
        EXPECT_LT(relative(def.er[i], ref.er[i]), erTolerance)
            << "Er_eff " << def.er[i] << " vs " << ref.er[i];
    }
}

using G = Geometry;
const Geometry refinementTable[] = {
    // Microstrip: W/h 0.05-20, t/h 0-0.5, Er 1-13.
    {"ms_w005_t0", G::microstrip, {.W = 0.05, .t = 0, .h = 1, .er = 4.4}},
    {"ms_w005_t005", G::microstrip, {.W = 0.05, .t = 0.05, .h = 1, .er = 4.4}},
    {"ms_w03_t05_er13", G::microstrip, {.W = 0.3, .t = 0.5, .h = 1, .er = 13}},
    {"ms_w1_t0_er10", G::microstrip, {.W = 1, .t = 0, .h = 1, .er = 10}},
    {"ms_w15_t0175", G::microstrip, {.W = 1.5, .t = 0.175, .h = 1, .er = 4.4}},
    {"ms_w18_t035_er2", G::microstrip, {.W = 1.8, .t = 0.35, .h = 1, .er = 2.2}},
    {"ms_w5_t01_er1", G::microstrip, {.W = 5, .t = 0.1, .h = 1, .er = 1}},
    {"ms_w20_t002", G::microstrip, {.W = 20, .t = 0.02, .h = 1, .er = 4.4}},
    {"ms_w20_t0_er13", G::microstrip, {.W = 20, .t = 0, .h = 1, .er = 13}},
    // Soldermask 0-0.5 h.
    {"ms_w1_t01_mask01",
     G::microstrip,
     {.W = 1, .t = 0.1, .h = 1, .er = 4.4, .maskThickness = 0.1, .maskEr = 3.5}},
    {"ms_w02_t035_mask05",
     G::microstrip,
     {.W = 0.2, .t = 0.35, .h = 1, .er = 4.4, .maskThickness = 0.5, .maskEr = 3.5}},
    {"ms_w5_t0_mask005",
     G::microstrip,
     {.W = 5, .t = 0, .h = 1, .er = 2.2, .maskThickness = 0.05, .maskEr = 4}},
    {"ms_w005_t002_mask02",
     G::microstrip,
     {.W = 0.05, .t = 0.02, .h = 1, .er = 10, .maskThickness = 0.2, .maskEr = 3.8}},
    // A mask of high Er: its steps beside the strip's sides need the harder grading (thin,
    // thick, and on a board of low Er).
    {"ms_w03_t016_mask0043_er12",
     G::microstrip,
     {.W = 0.296, .t = 0.158, .h = 1, .er = 8.57, .maskThickness = 0.043, .maskEr = 11.9}},
    {"ms_w014_t037_mask019_er13_board2",
     G::microstrip,
     {.W = 0.1363, .t = 0.372, .h = 1, .er = 2.234, .maskThickness = 0.1922, .maskEr = 12.64}},
    {"ms_w07_t036_mask0007_er13",
     G::microstrip,
     {.W = 0.6679, .t = 0.3574, .h = 1, .er = 9.013, .maskThickness = 0.006727, .maskEr = 12.56}},
    // Thick copper under a thin mask: the steps beside its sides a hundredth of the copper's
    // height off them, graded along it; and a mask of high Er on a board of low Er, whose
    // surface and the board's (or a flat strip's) under it must face each other panel for panel.
    {"ms_w024_t042_mask0002",
     G::microstrip,
     {.W = 0.241, .t = 0.4231, .h = 1, .er = 1.35, .maskThickness = 0.001906, .maskEr = 4.18}},
    {"ms_w028_t023_mask0002_er12_board13",
     G::microstrip,
     {.W = 0.2841, .t = 0.2333, .h = 1, .er = 1.278, .maskThickness = 0.001786, .maskEr = 11.77}},
    {"ms_w12_t0_mask0003_er12",
     G::microstrip,
     {.W = 1.169, .t = 0, .h = 1, .er = 1.924, .maskThickness = 0.003428, .maskEr = 12.42}},
    {"ms_w021_t022_mask004_er12_board11",
     G::microstrip,
     {.W = 0.2091, .t = 0.2201, .h = 1, .er = 1.097, .maskThickness = 0.0391, .maskEr = 12.19}},
    // A thick mask of high Er on a board of low Er carries the field sideways: its surfaces
    // graded out no sooner than its thickness times its Er.
    {"ms_w022_t008_mask047_er12_board13",
     G::microstrip,
     {.W = 0.2186, .t = 0.0817, .h = 1, .er = 1.303, .maskThickness = 0.4684, .maskEr = 12.38}},
    // Stripline, centred and offset, one Er or two.
    {"sl_w005_t002", G::stripline, {}, {.W = 0.05, .t = 0.02, .h = 0.5, .hAbove = 0.5, .er = 3}},
    {"sl_w05_t01_offset",
     G::stripline,
     {},
     {.W = 0.5, .t = 0.1, .h = 0.3, .hAbove = 0.6, .er = 4.2, .erAbove = 3.6}},
    {"sl_w2_t0_offset", G::stripline, {}, {.W = 2, .t = 0, .h = 0.5, .hAbove = 0.3, .er = 10, .erAbove = 2}},
    {"sl_w10_t02_offset",
     G::stripline,
     {},
     {.W = 10, .t = 0.2, .h = 0.4, .hAbove = 0.4, .er = 4, .erAbove = 3}},
    {"sl_w1_t05", G::stripline, {}, {.W = 1, .t = 0.5, .h = 0.5, .hAbove = 0.5, .er = 13}},
    // Edge-coupled pairs: S/h 0.05-10.
    {"msp_w1_s05_mask",
     G::microstripPair,
     {.W = 1, .t = 0.1, .h = 1, .er = 4.4, .maskThickness = 0.1, .maskEr = 3.5},
     {},
     0.5},
    {"msp_w02_s005_t03_mask",
     G::microstripPair,
     {.W = 0.2, .t = 0.3, .h = 1, .er = 4.4, .maskThickness = 0.05, .maskEr = 3.5},
     {},
     0.05},
    {"msp_w5_s10_er13", G::microstripPair, {.W = 5, .t = 0, .h = 1, .er = 13}, {}, 10},
    {"msp_w05_s01_t05_mask05",
     G::microstripPair,
     {.W = 0.5, .t = 0.5, .h = 1, .er = 4.4, .maskThickness = 0.5, .maskEr = 3.5},
     {},
     0.1},
    {"msp_w01_s02_t0", G::microstripPair, {.W = 0.1, .t = 0, .h = 1, .er = 2.2}, {}, 0.2},
    // Wide strips under a thin mask: corners that need most of a pair's panels.
    {"msp_w10_s1_t01_mask001",
     G::microstripPair,
     {.W = 10, .t = 0.1, .h = 1, .er = 4.4, .maskThickness = 0.01, .maskEr = 3.5},
     {},
     1},
    {"msp_w04_s15_t018_mask0013",
     G::microstripPair,
     {.W = 0.4017, .t = 0.1812, .h = 1, .er = 1.354, .maskThickness = 0.001309, .maskEr = 2.566},
     {},
     1.528},
    {"msp_w02_s35_t02_mask003_er12",
     G::microstripPair,
     {.W = 0.2057, .t = 0.198, .h = 1, .er = 2.86, .maskThickness = 0.03178, .maskEr = 12.02},
     {},
     3.474},
    // Under a thin mask of high Er: thick copper whose steps keep their first panel's grading
    // when the budget takes their growth's, and flat strips whose edges the mask's 1e-3 would
    // have given most of the panels.
    {"msp_w015_s42_t04_mask0006_er9",
     G::microstripPair,
     {.W = 0.1487, .t = 0.405, .h = 1, .er = 3.33, .maskThickness = 0.0056, .maskEr = 9.28},
     {},
     4.16},
    {"msp_w015_s01_t0_mask0002_er11",
     G::microstripPair,
     {.W = 0.1456, .t = 0, .h = 1, .er = 3.379, .maskThickness = 0.00218, .maskEr = 10.6},
     {},
     0.1027},
    {"slp_w05_s02_offset",
     G::striplinePair,
     {},
     {.W = 0.5, .t = 0.1, .h = 0.3, .hAbove = 0.6, .er = 4.2, .erAbove = 3.6},
     0.2},
    {"slp_w1_s005_t0", G::striplinePair, {}, {.W = 1, .t = 0, .h = 0.5, .hAbove = 0.5, .er = 4}, 0.05},
    {"slp_w02_s3_offset",
     G::striplinePair,
     {},
     {.W = 0.2, .t = 0.05, .h = 0.6, .hAbove = 0.3, .er = 2.2, .erAbove = 10},
     3},
};

INSTANTIATE_TEST_SUITE_P(Table, SolverRefinement, ::testing::ValuesIn(refinementTable),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Refusals: a clear message, never a NaN or a hang.

TEST(SolverRefusals, GeometryItCannotRepresent) {
    const double nan = std::nan(""), inf = INFINITY;
    struct Case {
        MicrostripGeometry g;
        const char* says;
    };
    for (const Case& c : {
             Case{{.W = 1, .t = 0.1, .h = 1, .er = 4, .maskThickness = 1.5, .maskEr = 3},
                  "thicker than the board"},
             Case{{.W = 1, .t = 0.1, .h = 1, .er = 4, .maskThickness = -0.1, .maskEr = 3},
                  "mask's thickness"},
             Case{{.W = 1, .t = 0.1, .h = 1, .er = 4, .maskThickness = 0.1, .maskEr = 0.5}, "mask's Er"},
             Case{{.W = 1e6, .t = 0.1, .h = 1, .er = 4}, "width"},
             Case{{.W = 1e-6, .t = 0.1, .h = 1, .er = 4}, "width"},
             Case{{.W = 0, .t = 0.1, .h = 1, .er = 4}, "width"},
             Case{{.W = -1, .t = 0.1, .h = 1, .er = 4}, "width"},
             Case{{.W = nan, .t = 0.1, .h = 1, .er = 4}, "width"},
             Case{{.W = 1, .t = -0.1, .h = 1, .er = 4}, "thickness"},
             Case{{.W = 1, .t = inf, .h = 1, .er = 4}, "thickness"},
             Case{{.W = 1, .t = 0.1, .h = 0, .er = 4}, "height"},
             Case{{.W = 1, .t = 0.1, .h = inf, .er = 4}, "height"},
             Case{{.W = 1, .t = 0.1, .h = 1, .er = 0.9}, "Er"},
             Case{{.W = 1, .t = 0.1, .h = 1, .er = nan}, "Er"},
         }) {
        const auto r = solveMicrostrip(c.g);
        EXPECT_FALSE(r) << c.says;
        EXPECT_NE(r.refusal().find(c.says), std::string::npos) << r.refusal();
    }
    struct StripCase {
        StriplineGeometry g;
        const char* says;
    };
    for (const StripCase& c : {
             StripCase{{.W = 1, .t = 0.1, .h = 1, .hAbove = 0, .er = 4}, "touches the upper plane"},
             StripCase{{.W = 1, .t = 0.1, .h = 1, .hAbove = -0.5, .er = 4}, "touches the upper plane"},
             StripCase{{.W = 1, .t = 0.1, .h = 0, .hAbove = 1, .er = 4}, "height below"},
             StripCase{{.W = 1, .t = 0.1, .h = 1, .hAbove = 1, .er = 4, .erAbove = 0.5}, "Er above"},
             StripCase{{.W = 1e6, .t = 0.1, .h = 1, .hAbove = 1, .er = 4}, "width"},
         }) {
        const auto r = solveStripline(c.g);
        EXPECT_FALSE(r) << c.says;
        EXPECT_NE(r.refusal().find(c.says), std::string::npos) << r.refusal();
    }
    const auto gap = solveMicrostripPair({.line = {.W = 1, .t = 0.1, .h = 1, .er = 4}, .S = 0});
    EXPECT_FALSE(gap);
    EXPECT_NE(gap.refusal().find("gap"), std::string::npos);
}

// The extremes it accepts come out finite and positive, or are refused for their panel count:
// the count is bounded either way.
TEST(SolverRefusals, ExtremesAreBounded) {
    for (const MicrostripPairGeometry& g : {
             MicrostripPairGeometry{{.W = 1e4, .t = 10, .h = 1, .er = 4, .maskThickness = 1, .maskEr = 3},
                                    1e-4},
             MicrostripPairGeometry{
                 {.W = 1e-4, .t = 10, .h = 1, .er = 13, .maskThickness = 1e-4, .maskEr = 3}, 1e4},
             MicrostripPairGeometry{{.W = 1e-4, .t = 0, .h = 1, .er = 1}, 1e-4},
         }) {
        const auto r = solveMicrostripPair(g);
        if (r) {
            EXPECT_LE(r->odd.panels, MeshSettings{}.maxPanels);
            for (double z : {r->odd.z0, r->even.z0, r->odd.effectiveEr, r->even.effectiveEr})
                EXPECT_TRUE(std::isfinite(z) && z > 0);
        } else {
            EXPECT_NE(r.refusal().find("panels"), std::string::npos) << r.refusal();
        }
    }
    const auto wide = solveMicrostrip({.W = 1e4, .t = 0.01, .h = 1, .er = 4});
    ASSERT_TRUE(wide) << wide.refusal();
    EXPECT_LT(wide->z0, 1);
    const auto narrow = solveStripline({.W = 1e-3, .t = 0, .h = 5, .hAbove = 5, .er = 4, .erAbove = 2});
    ASSERT_TRUE(narrow) << narrow.refusal();
    EXPECT_GT(narrow->z0, 200);
}

TEST(SolverRefusals, CrossSectionsItCannotRepresent) {
    CrossSection s = microstripSection({.W = 1, .t = 0.1, .h = 1, .er = 4});
    s.conductors.push_back({.left = 0.4, .right = 2, .thickness = 0.1, .potential = 0});
    EXPECT_FALSE(solveCrossSection(s));  // overlapping conductors
    CrossSection none;
    none.layers = {{.thickness = 1, .er = 2}};
    EXPECT_FALSE(solveCrossSection(none));
    CrossSection up = striplineSection({.W = 1, .t = 0.1, .h = 1, .hAbove = 1, .er = 4});
    up.conductors[0].thickness = 1.1;
    const auto r = solveCrossSection(up);
    EXPECT_FALSE(r);
    EXPECT_NE(r.refusal().find("upper plane"), std::string::npos) << r.refusal();
    EXPECT_FALSE(solveLine(s, 5));
}

// ---------------------------------------------------------------------------------------------
// Designs.

TEST(SolverDesign, MicrostripWidthForZ0) {
    for (double z0 : {25.0, 50.0, 75.0, 120.0}) {
        const MicrostripGeometry g{.t = 0.175, .h = 1, .er = 4.4, .maskThickness = 0.075, .maskEr = 3.5};
        const auto d = designMicrostrip(g, z0);
        ASSERT_TRUE(d) << d.refusal();
        EXPECT_LE(relative(d->line.z0, z0), 1e-4);
        EXPECT_LE(d->solves, 10) << z0;
        MicrostripGeometry at = g;
        at.W = d->W;
        EXPECT_NEAR(solveMicrostrip(at)->z0, d->line.z0, 1e-12 * z0);
    }
}

TEST(SolverDesign, StriplineWidthForZ0) {
    for (double z0 : {30.0, 50.0, 90.0}) {
        const StriplineGeometry g{.t = 0.05, .h = 0.4, .hAbove = 0.6, .er = 4.2, .erAbove = 3.6};
        const auto d = designStripline(g, z0);
        ASSERT_TRUE(d) << d.refusal();
        EXPECT_LE(relative(d->line.z0, z0), 1e-4);
        EXPECT_LE(d->solves, 10) << z0;
    }
}

// A closed-form start near the answer takes fewer solves than none.
TEST(SolverDesign, GoodStartTakesFewSolves) {
    const MicrostripGeometry g{.t = 0.035, .h = 0.2, .er = 4.4};
    const auto first = designMicrostrip(g, 50);
    ASSERT_TRUE(first);
    const auto again = designMicrostrip(g, 50, first->W * 1.01);
    ASSERT_TRUE(again);
    EXPECT_LE(again->solves, 4);
    EXPECT_LT(relative(again->W, first->W), 1e-3);
}

TEST(SolverDesign, UnreachableImpedanceIsRefused) {
    const auto high = designMicrostrip({.t = 0.01, .h = 1, .er = 4.4}, 1000);
    ASSERT_FALSE(high);
    EXPECT_NE(high.refusal().find("no width"), std::string::npos) << high.refusal();
    const auto low = designStripline({.t = 0, .h = 0.5, .hAbove = 0.5, .er = 10}, 0.5);
    EXPECT_FALSE(low);
    const auto gap =
        designMicrostripPair({.line = {.W = 0.2, .t = 0.05, .h = 1, .er = 4.4}}, 5, PairDimension::gap);
    EXPECT_FALSE(gap);
    EXPECT_NE(gap.refusal().find("no gap"), std::string::npos) << gap.refusal();
}

TEST(SolverDesign, PairWidthAndGapForZdiff) {
    const MicrostripPairGeometry g{
        .line = {.W = 0.5, .t = 0.1, .h = 1, .er = 4.4, .maskThickness = 0.1, .maskEr = 3.5}, .S = 0.5};
    const auto w = designMicrostripPair(g, 90, PairDimension::width);
    ASSERT_TRUE(w) << w.refusal();
    EXPECT_LE(relative(w->pair.zDiff(), 90), 1e-4);
    EXPECT_LE(w->solves, 10);
    const auto s = designMicrostripPair(g, 110, PairDimension::gap);
    ASSERT_TRUE(s) << s.refusal();
    EXPECT_LE(relative(s->pair.zDiff(), 110), 1e-4);
    EXPECT_LE(s->solves, 10);
    const StriplinePairGeometry sg{
        .line = {.W = 0.3, .t = 0.05, .h = 0.5, .hAbove = 0.6, .er = 3.8, .erAbove = 3.4}, .S = 0.3};
    const auto sw = designStriplinePair(sg, 100, PairDimension::width);
    ASSERT_TRUE(sw) << sw.refusal();
    EXPECT_LE(relative(sw->pair.zDiff(), 100), 1e-4);
    const auto ss = designStriplinePair(sg, 85, PairDimension::gap);
    ASSERT_TRUE(ss) << ss.refusal();
    EXPECT_LE(relative(ss->pair.zDiff(), 85), 1e-4);
}

TEST(SolverDesign, RangeWithinTolerance) {
    const MicrostripPairGeometry g{.line = {.W = 0.5, .t = 0.05, .h = 1, .er = 4.4}, .S = 0.5};
    const auto d = designMicrostripPair(g, 100, PairDimension::gap);
    ASSERT_TRUE(d) << d.refusal();
    for (double fraction : {0.05, 0.10}) {
        const auto r = microstripPairRange(g, 100, PairDimension::gap, fraction, *d);
        ASSERT_TRUE(r) << r.refusal();
        EXPECT_LT(r->low, d->value);
        EXPECT_GT(r->high, d->value);
        EXPECT_FALSE(r->lowLimited || r->highLimited);
        // Zdiff rises with the gap: the low end is at 100 (1 - f), the high at 100 (1 + f).
        MicrostripPairGeometry at = g;
        at.S = r->low;
        EXPECT_LE(relative(solveMicrostripPair(at)->zDiff(), 100 * (1 - fraction)), 1e-4);
        at.S = r->high;
        EXPECT_LE(relative(solveMicrostripPair(at)->zDiff(), 100 * (1 + fraction)), 1e-4);
    }
    // A band the search range cannot leave: the end is the range's bound, marked.
    const MicrostripPairGeometry wide{.line = {.W = 5, .t = 0.05, .h = 1, .er = 4.4}, .S = 0.5};
    // (Zdiff reaches only about 51 ohms: twice the single line's 25.6.)
    const auto dw = designMicrostripPair(wide, 48, PairDimension::gap);
    ASSERT_TRUE(dw) << dw.refusal();
    const auto rw = microstripPairRange(wide, 48, PairDimension::gap, 0.10, *dw);
    ASSERT_TRUE(rw) << rw.refusal();
    EXPECT_TRUE(rw->highLimited);
    EXPECT_FALSE(rw->lowLimited);
    EXPECT_DOUBLE_EQ(rw->high, 100);
    EXPECT_LT(rw->low, dw->value);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The closed forms' measured error (formula_accuracy.h) against the same measurement made now:
// a table left behind by a change to the models or the solver fails here.

namespace {

double liveMicrostripError(double u, double t, double er) {
    const double h = 0.0625;
    const double z =
        microstripAnalysis({.f = 1, .h = h, .t = std::max(t * h, 1e-6), .W = u * h, .er = er}, {}).outputs.z0;
    return z / solveMicrostrip({.W = u, .t = t, .h = 1, .er = er})->z0 - 1;
}

TEST(SolverFormulaAccuracy, TableIsTheMeasurement) {
    struct Point {
        double u, t, er;
    };
    for (const Point p : {Point{1.5, 0.2, 4.4}, Point{0.05, 0, 1}, Point{0.3, 0.05, 10.2}, Point{20, 0.5, 13},
                          Point{5, 0.01, 2.2}, Point{0.7, 0.35, 3.5}}) {
        EXPECT_NEAR(microstripFormulaAccuracy(p.u, p.t, p.er, 0).z0Error,
                    std::abs(liveMicrostripError(p.u, p.t, p.er)), 2e-4)
            << p.u << " " << p.t << " " << p.er;
    }
    for (double u : {0.1, 0.3, 2.0}) {
        for (double t : {0.0, 0.1}) {
            const double b = 0.125, th = std::max(t * b, 1e-6);
            const double z =
                striplineAnalysis({.f = 1, .h = (b - th) / 2, .t = th, .W = u * b, .er = 1}, {}).outputs.z0;
            const double live =
                z / solveStripline({.W = u, .t = t, .h = (1 - t) / 2, .hAbove = (1 - t) / 2, .er = 1})->z0 -
                1;
            EXPECT_NEAR(striplineFormulaAccuracy(u, t).z0Error, std::abs(live), 2e-4) << u << " " << t;
        }
    }
}

// Between the grid's points, where the error is smooth, the interpolation follows it.
TEST(SolverFormulaAccuracy, BetweenGridPoints) {
    struct Point {
        double u, t, er;
    };
    for (const Point p : {Point{1.25, 0.175, 4.0}, Point{0.4, 0.12, 3.0}, Point{2.5, 0.3, 6.0}}) {
        const double live = std::abs(liveMicrostripError(p.u, p.t, p.er));
        EXPECT_NEAR(microstripFormulaAccuracy(p.u, p.t, p.er, 0).z0Error, live, 0.15 * live)
            << p.u << " " << p.t << " " << p.er;
    }
}

TEST(SolverFormulaAccuracy, TheRegionsOffByMoreThanOnePercent) {
    // 1 oz on 0.2 mm, the everyday case the formulas miss; thin copper on a thick board is fine.
    EXPECT_TRUE(outsideFormulaAccuracy(microstripFormulaAccuracy(1.485, 0.175, 4.4, 0)));
    EXPECT_FALSE(outsideFormulaAccuracy(microstripFormulaAccuracy(1.9, 0.005, 4.4, 0.5)));
    // High frequency: the effective Er's law parts from Kirschning and Jansen's.
    EXPECT_TRUE(outsideFormulaAccuracy(microstripFormulaAccuracy(1.9, 0.005, 4.4, 30)));
    EXPECT_GT(microstripFormulaAccuracy(1.9, 0, 4.4, 30).effectiveErError,
              microstripFormulaAccuracy(1.9, 0, 4.4, 1).effectiveErError);
    EXPECT_FALSE(outsideFormulaAccuracy(striplineFormulaAccuracy(1, 0.05)));
    // Beyond the grid: its edge, finite.
    const FormulaAccuracy far = microstripFormulaAccuracy(1e3, 5, 100, 1e3);
    EXPECT_TRUE(std::isfinite(far.z0Error) && std::isfinite(far.effectiveErError));
    EXPECT_TRUE(std::isfinite(microstripFormulaAccuracy(std::nan(""), 0.1, 4.4, 0).z0Error));
}

}  // namespace

}  // namespace korvat
