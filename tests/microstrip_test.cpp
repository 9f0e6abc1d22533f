/*
 * Drives the microstrip analysis, synthesis and thickness correction with known boards and
 * compares outputs and traced intermediate steps with reference numbers. Small wrappers pass in
 * recognisable previous values and flatten the returned outputs, fault code and trace into one
 * struct, so a test can tell a written output from one left alone. Numeric faults end up in a
 * Trap: some tests look at the caller's trap, others at the flag in the impedance trace, because a
 * fault caught inside the impedance does not reach the caller. The last tests check the limits on
 * thin dimensions and the rule that decides whether a design is shown.
 */
#include "models/microstrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "support/model_expect.h"

namespace korvat {

namespace {

using microstrip_detail::AnalysisTrace;
using microstrip_detail::ImpedanceTrace;
using microstrip_detail::SynthesisTrace;

struct Analysis {
    double z0 = -99;  // the caller's previous values, to see which outputs were written
    double effectiveEr = -99;
    double wavelength = -99;
    int fault = 0;
    AnalysisTrace trace;
};

// A failed step leaves its output untouched, so a -99 that comes back means the step was not
// completed. A zero frequency, for example, returns wavelength -99 while Z0 is still computed.
Analysis analyse(double f, double h, double t, double W, double er) {
    const MicrostripAnalysis r =
        microstripAnalysis({.f = f, .h = h, .t = t, .W = W, .er = er}, {-99, -99, -99});
    return {r.outputs.z0, r.outputs.effectiveEr, r.outputs.wavelength, r.fault, r.trace};
}

struct Synthesis {
    double W = -99;
    double effectiveEr = -99;
    double wavelength = -99;
    MicrostripVerdict verdict = MicrostripVerdict::sound;
    int fault = 0;
    SynthesisTrace trace;
};

// The previous verdict handed in is doubtful, so a test that expects sound also proves that the
// synthesis wrote the verdict itself.
Synthesis design(double f, double z0, double h, double t, double er) {
    const MicrostripSynthesis r = microstripSynthesis({.f = f, .z0 = z0, .h = h, .t = t, .er = er},
                                                      {-99, -99, -99, MicrostripVerdict::doubtful});
    return {r.outputs.W, r.outputs.effectiveEr, r.outputs.wavelength, r.outputs.verdict, r.fault, r.trace};
}

// The impedance and the correction with a trap of the caller's, as the analysis and the synthesis
// call them.
struct Impedance {
    double Z = 0;
    int fault = 0;  // recorded in the caller's trap
    ImpedanceTrace trace;
};

// The trap lives for this one call. Z -1 marks a failed evaluation; what went wrong is in
// trace.faultFlag, while fault shows what leaked out to the caller. A negative width gives Z -1,
// the flag invalidArgument and fault 0.
Impedance impedance(double W, double h, double t, double er) {
    Trap trap;
    Impedance i;
    i.Z = microstrip_detail::microstripImpedance(trap, W, h, t, er, i.trace);
    i.fault = trap.fault();
    return i;
}

// False for infinities and NaN. The -99 placeholder is finite, so this check alone does not show
// that an output was written.
bool allFinite(std::initializer_list<double> values) {
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

class MicrostripTest : public ::testing::Test {};

TEST_F(MicrostripTest, StartUpLine) {
    const Analysis a = analyse(1, startH, startT, startW, startEr);
    expectRelative(a.trace.B, 52.74435713926035, "B");
    expectRelative(a.trace.Za, 99.13689559376965, "Za");
    // E0 is the square of Za / B: 99.1369 / 52.7444 = 1.87957, squared 3.5328. At f = 1 the
    // dispersion adds only about 2e-9 to it.
    expectRelative(a.trace.E0, 3.532796516264625, "E0");
    expectRelative(a.effectiveEr, 3.5327965182128023, "effective Er");
    // 11811.023 / (f * sqrt(effective Er)) = 11811.023 / 1.87957, about 6283.9.
    expectRelative(a.wavelength, 6283.884636381538, "wavelength");
    EXPECT_EQ(a.z0, a.trace.B);
    EXPECT_EQ(a.fault, 0);
}

TEST_F(MicrostripTest, StartUpLineImpedanceSteps) {
    const Impedance i = impedance(startW, startH, startT, startEr);
    expectDecimals(i.trace.firstPassZ, 53.3434, 4, "first pass");
    expectDecimals(i.trace.D, 0.031735, 6, "D");
    // W/h is 1.6 and U = 1.6 + 0.031735. The thickness acts as extra width, which lowers the
    // impedance from the first pass of 53.3434 to 52.7444.
    expectDecimals(i.trace.U, 1.631735, 6, "U");
    expectDecimals(i.Z, 52.7444, 4, "B");
    EXPECT_EQ(i.trace.faultFlag, 0);
    EXPECT_EQ(i.fault, 0);
}

struct DispersionCase {
    double f;
    double effectiveEr;
    double wavelength;
    int decimalsEr;  // 0: compare to a relative 1e-12
    // Read only when decimalsEr is not 0; otherwise the wavelength is held to the relative
    // tolerance as well.
    int decimalsWavelength;
};

TEST_F(MicrostripTest, DispersionRaisesEffectiveErWithFrequency) {
    const DispersionCase cases[] = {
        {1, 3.5327965182128023, 6283.884636381538, 0, 0},
        {1000, 3.5347, 6.2822, 4, 4},
        {10000, 3.70165432632061, 0.6138886233393548, 0, 0},
    };
    // Effective Er climbs from 3.5328 to 3.7017 over these rows, so the wavelength falls faster
    // than 1/f: 0.61389 at f 10000, where 1/f alone would give 0.62839.
    for (const auto& c : cases) {
        const std::string at = "f " + std::to_string(c.f);
        const Analysis a = analyse(c.f, startH, startT, startW, startEr);
        if (c.decimalsEr == 0) {
            expectRelative(a.effectiveEr, c.effectiveEr, at);
            expectRelative(a.wavelength, c.wavelength, at);
        } else {
            expectDecimals(a.effectiveEr, c.effectiveEr, c.decimalsEr, at);
            expectDecimals(a.wavelength, c.wavelength, c.decimalsWavelength, at);
        }
        expectRelative(a.z0, 52.74435713926035, at + ": Z0 does not depend on f");
    }
}

TEST_F(MicrostripTest, AirBoardHasEffectiveErOfExactlyOne) {
    for (double f : {1.0, 1000.0, 10000.0}) {
        // With Er 1 the board and the air evaluation are the same calculation. Their ratio is
        // exactly 1 and leaves nothing for the dispersion to raise, so the comparisons can be
        // exact at every frequency here.
        const Analysis a = analyse(f, startH, startT, startW, 1);
        EXPECT_EQ(a.trace.B, a.trace.Za);
        EXPECT_EQ(a.effectiveEr, 1.0);
        EXPECT_DOUBLE_EQ(a.wavelength, 11811.023 / f);
    }
}

TEST_F(MicrostripTest, VeryWideLineTakesTheCorrectionOff) {
    // W/h is 5 / 0.05 = 100, far above the first pass of 1.6777. The correction is subtracted
    // here, not added as on the start-up strip: U = 100 - 0.041 = 99.959, and the impedance rises
    // slightly to 1.6784.
    const ImpedanceTrace trace = impedance(5, 0.05, startT, startEr).trace;
    expectDecimals(trace.firstPassZ, 1.6777, 4, "first pass, below W/h = 100");
    expectDecimals(trace.U, 99.959, 3, "U = W/h - D");
    // The wide-line offset moves D by 4e-11 of itself, and Z0 far less than that.
    expectRelative(trace.D, 0.041008608668651352, "D, with the wide-line offset");

    const Analysis a = analyse(1, 0.05, startT, 5, startEr);
    expectRelative(a.z0, 1.678371876470894, "Z0");
    expectRelative(a.trace.Za, 3.6366056421826696, "Za");
}

TEST_F(MicrostripTest, CorrectionIsTheSameOnBoardAndInAir) {
    // The reference impedance merely selects the offset. The first pass gives 53.3 on the board
    // and 100.2 in air, both above W/h = 1.6, so both take the same offset and D agrees to the
    // last bit.
    EXPECT_EQ(impedance(startW, startH, startT, startEr).trace.D,
              impedance(startW, startH, startT, 1).trace.D);
}

TEST_F(MicrostripTest, NegativeWidthFailsBothEvaluations) {
    const Impedance i = impedance(-0.1, startH, startT, startEr);
    EXPECT_EQ(i.Z, -1);
    EXPECT_EQ(i.trace.faultFlag, fault::invalidArgument);  // the logarithm of a negative number
    EXPECT_EQ(i.fault, 0);

    const Analysis a = analyse(1, startH, startT, -0.1, startEr);
    EXPECT_EQ(a.trace.B, -1);
    EXPECT_EQ(a.trace.Za, -1);
    // E0 is (-1 / -1) squared: the two failure marks cancel and the later steps go on with finite
    // numbers. The B of -1 is not passed on as an impedance; Z0 is reported as 0.
    EXPECT_EQ(a.trace.E0, 1);
    EXPECT_EQ(a.z0, 0);
    EXPECT_TRUE(allFinite({a.effectiveEr, a.wavelength}));
    // The impedance's own trap caught the fault; it never reached the analysis's trap.
    EXPECT_EQ(a.fault, 0);
}

TEST_F(MicrostripTest, NegativeThicknessKeepsTheFirstPassImpedances) {
    const Analysis a = analyse(1, startH, -0.001, startW, startEr);
    expectDecimals(a.trace.B, 53.3434, 4, "B");
    expectDecimals(a.trace.Za, 100.1838, 4, "Za");
    expectDecimals(a.z0, 53.3434, 4, "Z0");
    EXPECT_EQ(a.fault, 0);

    const Impedance i = impedance(startW, startH, -0.001, startEr);
    // The failed power leaves D at 0, so Z is the first pass itself. A set faultFlag therefore
    // does not imply Z = -1: here the impedance is still usable.
    EXPECT_EQ(i.trace.D, 0);
    EXPECT_EQ(i.trace.firstPassZ, a.trace.B);
    EXPECT_EQ(i.trace.faultFlag, fault::invalidArgument);  // the power 1.34 of a negative base
    EXPECT_EQ(i.fault, 0);
}

// Degenerate geometry the screens may still pass: every result stays finite and the program goes
// on.
TEST_F(MicrostripTest, DegenerateGeometryGivesFiniteResults) {
    struct Case {
        const char* what;
        double h, t, W, er;
    };
    const Case cases[] = {
        {"zero width", startH, startT, 0, startEr},
        {"zero thickness", startH, 0, startW, startEr},
        {"zero width and thickness", startH, 0, 0, startEr},
        {"negative width and thickness", startH, -0.001, -0.1, startEr},
        {"strip ten times the board", startH, 0.7, startW, startEr},
        {"width 0.26 times thickness", startH, 0.01, 0.0026, startEr},
        {"zero board", 0, startT, startW, startEr},
    };
    for (const auto& c : cases) {
        const Analysis a = analyse(1, c.h, c.t, c.W, c.er);
        // Effective Er and wavelength are allowed to keep their previous values here. For Z0 the
        // check below is stricter, since a leftover -99 would fail it.
        EXPECT_TRUE(allFinite({a.z0, a.effectiveEr, a.wavelength})) << c.what;
        EXPECT_GE(a.z0, 0) << c.what;
    }
}

TEST_F(MicrostripTest, ZeroWidthReportsZeroImpedance) {
    // Zero and negative widths both give B -1 and Z0 0, but they differ in the fault: a negative
    // width leaves the analysis's trap at 0, a zero width does not.
    const Analysis a = analyse(1, startH, startT, 0, startEr);
    EXPECT_EQ(a.trace.B, -1);
    EXPECT_EQ(a.z0, 0);
    EXPECT_NE(a.fault, 0);  // 4/U in the root term, outside the impedance's own trap
}

TEST_F(MicrostripTest, ZeroThicknessLeavesTheWidthUncorrected) {
    const Impedance i = impedance(startW, startH, 0, startEr);
    EXPECT_EQ(i.trace.D, 0);
    EXPECT_EQ(i.trace.U, startW / startH);
    // Called directly under a caller's trap, the correction records a fault at zero thickness.
    // Inside the impedance that fault stays with the impedance's own trap.
    EXPECT_EQ(i.fault, 0);
}

TEST_F(MicrostripTest, FailedStepsKeepTheCallersValues) {
    // With a zero frequency there is no dispersion and the wavelength step fails; Z0 is still
    // written.
    const Analysis a = analyse(0, startH, startT, startW, startEr);
    // E0 comes from the two impedances and does not involve f, so it is what remains of effective
    // Er when the dispersion vanishes. The wavelength divides by f and cannot be formed.
    EXPECT_DOUBLE_EQ(a.effectiveEr, a.trace.E0);
    EXPECT_EQ(a.wavelength, -99);
    expectRelative(a.z0, 52.74435713926035, "Z0");
    EXPECT_NE(a.fault, 0);
}

struct CorrectionCase {
    const char* what;
    // zRef is the impedance that W/h is compared with to choose the offset. The start-up row uses
    // the first pass of 53.3434 and expects the same D that the impedance traces.
    double t, W, h, zRef;
    double D;
    int faultExpected;  // whether the caller's trap must record a fault
};

TEST_F(MicrostripTest, ThicknessCorrectionUnderTheProgramWideTrap) {
    // The synthesis's closed-form width for Z0 50 on the start-up board, h A R.
    const double closedFormW = startH * 0.49640904202411146 * 3.6011291564923495;
    // The two offset rows differ in zRef alone. W/h is 0.002 / 0.0625 = 0.032, which is below 50
    // but above 0.01, and crossing the reference raises D from 0.017002 to 0.020253.
    const CorrectionCase cases[] = {
        // Both Wheeler impedances of the start-up strip stand far above W/h.
        {"start-up strip", startT, startW, startH, 53.3434, 0.031735, 0},
        {"closed-form start-up design", startT, closedFormW, startH, 50, 0.031760, 0},
        {"closed-form thick-strip design", 0.05, closedFormW, startH, 50, 1.747401, 0},
        // A strip twice as wide as thick, where the offset weighs in the fringe term.
        {"narrow offset: W/h below the reference", startT, 0.002, startH, 50, 0.017002, 0},
        {"wide offset: W/h above the reference", startT, 0.002, startH, 0.01, 0.020253, 0},
        {"zero thickness: V stays 0", 0, startW, startH, 50, 0, 1},
        {"negative thickness: the power fails", -0.001, startW, startH, 50, 0, 1},
        {"strip ten times the board: the power fails", 0.7, startW, startH, 50, 0, 1},
    };
    for (const auto& c : cases) {
        // A new trap for each row keeps a fault in one row from being read as a fault of the next.
        // The check asks whether a fault was recorded, not which one.
        Trap trap;
        expectDecimals(thicknessCorrection(trap, c.t, c.W, c.h, c.zRef), c.D, 6, c.what);
        EXPECT_EQ(trap.fault() != 0, c.faultExpected != 0) << c.what;
    }
}

TEST_F(MicrostripTest, ThicknessCorrectionOffsetSwitchesAboveTheReference) {
    // K = 1.1 only when W/h exceeds the reference impedance in ohms; the larger offset shrinks the
    // fringe term and so enlarges the correction.
    Trap trap;
    // W/h is 100. The names say where the reference lies relative to it, so referenceBelow is the
    // case that takes the larger offset. On so wide a strip the change is about 4e-11 of D, hence
    // a test of order and not of values.
    const double referenceAbove = thicknessCorrection(trap, startT, 5, 0.05, 100.0001);
    const double referenceBelow = thicknessCorrection(trap, startT, 5, 0.05, 99.9999);
    EXPECT_GT(referenceBelow, referenceAbove);
}

TEST_F(MicrostripTest, SynthesisStartUpBoard) {
    const Synthesis s = design(1, 50, startH, startT, startEr);
    expectRelative(s.trace.A, 0.49640904202411146, "A");
    expectRelative(s.trace.R, 3.6011291564923495, "R");
    expectRelative(s.trace.D, 0.03175971204064738, "D");
    // r = A R - D = 1.787633 - 0.031760 = 1.755873, and W = h r = 0.0625 * 1.755873 = 0.109742.
    expectDecimals(s.trace.r, 1.755873, 6, "delivered ratio");
    expectRelative(s.W, 0.10974208517117602, "W");
    expectRelative(s.trace.Za, 94.32847261858421, "Za");
    // The synthesis divides Za by the wanted Z0, not by an impedance computed for the new strip:
    // (94.3285 / 50) squared = 3.5591.
    expectRelative(s.effectiveEr, 3.5591443006960395, "effective Er");
    expectRelative(s.wavelength, 6260.582127899144, "wavelength");
    EXPECT_EQ(s.verdict, MicrostripVerdict::sound);
    EXPECT_EQ(s.fault, 0);
}

struct DesignCase {
    double z0;
    double W;           // six decimals
    double analysedZ0;  // 0: not given
    int analysedDecimals;
};

TEST_F(MicrostripTest, SynthesisWidthsOnTheStartUpBoard) {
    const DesignCase cases[] = {
        {10, 0.935001, 0, 0},  {25, 0.305653, 0, 0},        {50, 0.109742, 49.9989, 4},
        {100, 0.022894, 0, 0}, {150, 0.004478, 150.636, 3},
    };
    for (const auto& c : cases) {
        const std::string at = "Z0 " + std::to_string(c.z0);
        const Synthesis s = design(1, c.z0, startH, startT, startEr);
        expectDecimals(s.W, c.W, 6, at);
        EXPECT_EQ(s.verdict, MicrostripVerdict::sound) << at;
        // The closed form is an approximation, so analysing the delivered width does not return
        // the wanted Z0 exactly: 50 comes back as 49.9989 and 150 as 150.636.
        if (c.analysedZ0 != 0) {
            const Analysis a = analyse(1, startH, startT, s.W, startEr);
            expectDecimals(a.z0, c.analysedZ0, c.analysedDecimals, at + " analysed");
        }
    }
}

TEST_F(MicrostripTest, SynthesisHighImpedance) {
    const Synthesis s = design(1, 150, startH, startT, startEr);
    expectRelative(s.W, 0.004478166153537852, "W");
    expectRelative(s.effectiveEr, 3.161249605208114, "effective Er");
}

TEST_F(MicrostripTest, SynthesisAgreesWithAnalysisAtHighFrequency) {
    // The small gap between 3.7368 and 3.7370 is expected. The synthesis squares Za over the
    // wanted 50, the analysis squares it over the impedance of the delivered strip, 49.9989, which
    // is slightly smaller and so gives a larger ratio.
    const Synthesis s = design(10000, 50, startH, startT, startEr);
    const Analysis a = analyse(10000, startH, startT, s.W, startEr);
    expectDecimals(s.effectiveEr, 3.7368, 4, "synthesis");
    expectDecimals(a.effectiveEr, 3.7370, 4, "analysis");
}

TEST_F(MicrostripTest, SynthesisThickStripWarns) {
    const Synthesis s = design(1, 50, startH, 0.05, startEr);
    expectRelative(s.trace.D, 1.7474008988396006, "D");
    // The thickness uses up nearly the whole width: 1.787633 - 1.747401 = 0.040232. The width
    // stays positive, so it is the effective Er above Er that makes the verdict doubtful.
    expectDecimals(s.trace.r, 0.040232, 6, "ratio");
    expectRelative(s.W, 0.002514510996241448, "W");
    expectDecimals(s.trace.E0, 5.5957, 4, "E0");
    expectRelative(s.effectiveEr, 5.595672317982196, "effective Er above Er");
    EXPECT_EQ(s.verdict, MicrostripVerdict::doubtful);
}

TEST_F(MicrostripTest, SynthesisWarnsAsSoonAsEffectiveErPassesEr) {
    struct Case {
        double t;
        bool above;  // effective Er above Er, by about 2e-7 either way
    };
    // Two thicknesses 1e-9 apart bracket the point where effective Er meets Er. Za has to be
    // positive in both, so that the verdict turns on this comparison and not on a failed strip.
    const Case cases[] = {{0.039698218, false}, {0.039698219, true}};
    for (const auto& c : cases) {
        const std::string at = "t " + std::to_string(c.t);
        const Synthesis s = design(1, 50, startH, c.t, startEr);
        EXPECT_GT(s.trace.Za, 0) << at;  // the strip itself is sound
        EXPECT_EQ(s.effectiveEr > startEr, c.above) << at;
        EXPECT_NEAR(s.effectiveEr, startEr, 3e-7) << at;
        EXPECT_EQ(s.verdict, c.above ? MicrostripVerdict::doubtful : MicrostripVerdict::sound) << at;
    }
}

// Z0 10 on Er 0.5 at 10^8 MHz: the dispersed effective Er ends 7e-11 above Er, and even that is
// refused; no tolerance is allowed on the comparison.
TEST_F(MicrostripTest, SynthesisRefusesAnEffectiveErAboveErBySeventyPicoparts) {
    const Synthesis s = design(1e8, 10, startH, startT, 0.5);
    EXPECT_GT(s.trace.Za, 0);
    // The excess is bounded on both sides to keep the case tight: a tolerance of 1e-10 in the
    // comparison would already turn the verdict to sound.
    EXPECT_GT(s.effectiveEr - 0.5, 5e-11);
    EXPECT_LT(s.effectiveEr - 0.5, 1e-10);
    EXPECT_EQ(s.verdict, MicrostripVerdict::doubtful);
}

TEST_F(MicrostripTest, SynthesisNegativeWidthFailsInAir) {
    const Synthesis s = design(1, 80, startH, 0.02, startEr);
    expectDecimals(s.trace.D, 0.740228, 6, "D");
    // The correction exceeds the closed-form ratio: 0.707628 - 0.740228 = -0.0326, and times h
    // 0.0625 this is the width of -0.002038.
    expectDecimals(s.trace.r + s.trace.D, 0.707628, 6, "closed-form ratio");
    expectDecimals(s.W, -0.002038, 6, "W");
    EXPECT_EQ(s.trace.Za, -1);
    // The failed air impedance of -1 is divided by the wanted 80, so E0 = 1 / 6400. That is far
    // below Er, so the doubtful verdict must come from the failed strip.
    EXPECT_DOUBLE_EQ(s.trace.E0, 1.0 / (80.0 * 80.0));
    EXPECT_EQ(s.verdict, MicrostripVerdict::doubtful);
    EXPECT_TRUE(allFinite({s.effectiveEr, s.wavelength}));
}

TEST_F(MicrostripTest, SynthesisResetsTheWarning) {
    const MicrostripSynthesis thick =
        microstripSynthesis({.f = 1, .z0 = 50, .h = startH, .t = 0.05, .er = startEr}, {});
    // Stops the test if the first design is not doubtful, since the second call would then have no
    // warning to clear.
    ASSERT_EQ(thick.outputs.verdict, MicrostripVerdict::doubtful);
    const MicrostripSynthesis next =
        microstripSynthesis({.f = 1, .z0 = 50, .h = startH, .t = startT, .er = startEr}, thick.outputs);
    EXPECT_EQ(next.outputs.verdict, MicrostripVerdict::sound);
}

// Wanted impedances the screen allows but the formula cannot take: the call returns, results stay
// finite and the error is recorded.
TEST_F(MicrostripTest, SynthesisSurvivesImpossibleImpedances) {
    struct Case {
        const char* what;
        double z0, t;
    };
    const Case cases[] = {
        {"zero impedance", 0, startT},
        {"exponential overflow", 1e6, startT},
        {"strip ten times the board", 50, 0.7},
    };
    for (const auto& c : cases) {
        const Synthesis s = design(1, c.z0, startH, c.t, startEr);
        // Outputs left at -99 would pass this too; the recorded fault is what shows that the
        // failure was noticed.
        EXPECT_TRUE(allFinite({s.W, s.effectiveEr, s.wavelength})) << c.what;
        EXPECT_NE(s.fault, 0) << c.what;
    }
}

TEST_F(MicrostripTest, SynthesisOverflowDeliversOnlyTheNegativeCorrection) {
    // A and R stay 0, so the closed-form width is 0 and the correction alone is taken off.
    const Synthesis s = design(1, 1e6, startH, startT, startEr);
    EXPECT_EQ(s.trace.A, 0);
    EXPECT_EQ(s.trace.R, 0);
    // W = h (A R - D) with A R = 0. The width comes out negative because D is still computed and
    // positive.
    EXPECT_DOUBLE_EQ(s.W, -startH * s.trace.D);
    EXPECT_LT(s.W, 0);
    EXPECT_EQ(s.verdict, MicrostripVerdict::doubtful);
}

TEST_F(MicrostripTest, SynthesisThickStripCorrectionFaultLeavesDAtZero) {
    // The logarithm of the correction turns negative; the closed-form width is delivered.
    const Synthesis s = design(1, 50, startH, 0.7, startEr);
    // A and R do not depend on the thickness, so the failure costs nothing but the correction: W
    // is about 0.1117, the uncorrected width of the 50 ohm design.
    EXPECT_EQ(s.trace.D, 0);
    expectRelative(s.W, startH * s.trace.A * s.trace.R, "W");
}

}  // namespace

namespace {

TEST(MicrostripJudgement, ThinDimensionsAtTheirSinglePrecisionLimits) {
    struct Case {
        const char* what;
        double h, t, W;
        bool thin;
    };
    // The limits are floats widened to double, and a dimension equal to its limit counts as thin.
    // 0.001f widens to slightly more than 0.001, so an h of 0.001 is too thin; 0.0001f widens to
    // slightly less than 0.0001. nextafter gives the first double past a limit.
    const double widenedThousandth = static_cast<double>(0.001f);  // 0.0010000000475
    const Case cases[] = {
        {"start-up line", 0.0625, 0.001, 0.1, false},
        {"t at 0.0001", 0.0625, static_cast<double>(0.0001f), 0.1, true},
        {"t just above", 0.0625, std::nextafter(static_cast<double>(0.0001f), 1.0), 0.1, false},
        {"h 0.001 lies below the widened limit", 0.001, 0.001, 0.1, true},
        {"h at the widened limit", widenedThousandth, 0.001, 0.1, true},
        {"h just above", std::nextafter(widenedThousandth, 1.0), 0.001, 0.1, false},
        {"W at the widened limit", 0.0625, 0.001, widenedThousandth, true},
        {"W just above", 0.0625, 0.001, std::nextafter(widenedThousandth, 1.0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(microstripTooThin({.f = 1, .h = c.h, .t = c.t, .W = c.W, .er = 4.8}), c.thin) << c.what;
}

TEST(MicrostripJudgement, WidthCheckAndTheDesignShown) {
    // The last argument is the previous check, which comes back when the new one cannot be
    // computed.
    EXPECT_DOUBLE_EQ(microstripWidthCheck(0.0625, 0.1, 0), 2.25);
    EXPECT_EQ(microstripWidthCheck(0.0625, 0, 7), 7);       // the division fails: the check stays
    EXPECT_EQ(microstripWidthCheck(0.0625, 1e-320, 7), 7);  // an overflow too
    // Both ends of the range 0 to 70 are included, and a doubtful verdict hides the design even
    // with a check inside it.
    EXPECT_TRUE(microstripDesignShown(MicrostripVerdict::sound, 70));
    EXPECT_FALSE(microstripDesignShown(MicrostripVerdict::sound, std::nextafter(70.0, 71.0)));
    EXPECT_TRUE(microstripDesignShown(MicrostripVerdict::sound, 0));
    EXPECT_FALSE(microstripDesignShown(MicrostripVerdict::sound, -0.5));
    EXPECT_FALSE(microstripDesignShown(MicrostripVerdict::doubtful, 2.25));
}

}  // namespace

}  // namespace korvat
