#include "models/stripline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "support/model_expect.h"

namespace korvat {

namespace {

using stripline_detail::AnalysisTrace;
using stripline_detail::SynthesisTrace;

struct Analysis {
    double z0 = -99;  // the caller's previous values, to see which outputs were written
    double wavelength = -99;
    StriplineVerdict verdict = StriplineVerdict::thickStrip;
    int fault = 0;
    AnalysisTrace trace;
};

Analysis analyse(double f, double h, double t, double W, double er) {
    const StriplineAnalysis r = striplineAnalysis({.f = f, .h = h, .t = t, .W = W, .er = er},
                                                  {-99, -99, StriplineVerdict::thickStrip});
    return {r.outputs.z0, r.outputs.wavelength, r.outputs.verdict, r.fault, r.trace};
}

struct Synthesis {
    double W = -99;
    double wavelength = -99;
    StriplineVerdict verdict = StriplineVerdict::thickStrip;
    int fault = 0;
    SynthesisTrace trace;
};

Synthesis design(double f, double z0, double h, double t, double er) {
    const StriplineSynthesis r = striplineSynthesis({.f = f, .z0 = z0, .h = h, .t = t, .er = er},
                                                    {-99, -99, StriplineVerdict::thickStrip});
    return {r.outputs.W, r.outputs.wavelength, r.outputs.verdict, r.fault, r.trace};
}

double analysedZ0(double W) { return analyse(1, startH, startT, W, startEr).z0; }

class StriplineTest : public ::testing::Test {};

TEST_F(StriplineTest, StartUpLine) {
    const Analysis a = analyse(1, startH, startT, startW, startEr);
    expectRelative(a.trace.x, 1.008, "x");
    expectRelative(a.trace.F, 1.4270655031468449, "F");
    expectRelative(a.trace.w, 0.7936507936507937, "w = W/b, b 0.126");
    expectRelative(a.z0, 34.19875087746034, "Z0");
    expectRelative(a.wavelength, 5390.969770260283, "wavelength");
    EXPECT_EQ(a.verdict, StriplineVerdict::sound);
    EXPECT_EQ(a.fault, 0);
}

TEST_F(StriplineTest, NarrowStripIsCorrected) {
    const Analysis a = analyse(100, 0.03, 0.0014, 0.02, startEr);
    expectRelative(a.trace.w, 0.3252705209832381, "corrected w");
    EXPECT_LT(a.trace.w, 0.02 / 0.0614);
    expectRelative(a.z0, 52.80485411583315, "Z0");
    expectRelative(a.wavelength, 53.909697702602834, "wavelength");
}

struct ThicknessCase {
    const char* what;
    double h, t, W;
    bool thick;
    double z0;  // three decimals; 0: not given
};

TEST_F(StriplineTest, ThickStripWarning) {
    const ThicknessCase cases[] = {
        {"t/b one third", 0.01, 0.01, 0.05, true, 12.882},
        {"t/b 0.25 exactly", 0.1875, 0.125, startW, false, 0},
        {"t/b just above 0.25", 0.1875, std::nextafter(0.125, 1.0), startW, true, 0},
        {"t/b a little above 0.25", 0.1875, 0.126, startW, true, 0},
        {"start-up, t/b about 0.0079", startH, startT, startW, false, 34.199},
    };
    for (const auto& c : cases) {
        const Analysis a = analyse(1, c.h, c.t, c.W, startEr);
        EXPECT_EQ(a.verdict, c.thick ? StriplineVerdict::thickStrip : StriplineVerdict::sound) << c.what;
        if (c.z0 != 0) expectDecimals(a.z0, c.z0, 3, c.what);
    }
}

struct ThresholdCase {
    const char* what;
    double h, W;
    bool corrected;
};

TEST_F(StriplineTest, NarrowStripThresholdIsTheSinglePrecision035) {
    const ThresholdCase cases[] = {
        {"W/(2h) 0.35 as doubles give it", 0.05, 0.035, false},
        {"W/(2h) 0.349999997, above 0.35 held in single precision", 0.05, 0.0349999997, false},
        {"W/(2h) 0.349999993, below it", 0.05, 0.0349999993, true},
        {"W/(2h) 0.333", 0.03, 0.02, true},
        {"W/(2h) 0.8", startH, startW, false},
    };
    for (const auto& c : cases) {
        const Analysis a = analyse(1, c.h, startT, c.W, startEr);
        const double widthRatio = c.W / (2 * c.h + startT);
        if (c.corrected) {
            EXPECT_LT(a.trace.w, widthRatio) << c.what;
        } else {
            EXPECT_EQ(a.trace.w, widthRatio) << c.what;
        }
    }
}

TEST_F(StriplineTest, ZeroWidthStillHasAPositiveImpedance) {
    const Analysis a = analyse(1, startH, 0.000001, 0, startEr);
    EXPECT_LT(a.trace.w, 0);
    expectDecimals(a.z0, 134.931, 3, "Z0");
    EXPECT_EQ(a.fault, 0);
}

TEST_F(StriplineTest, WavelengthDependsOnErAndFrequencyOnly) {
    const double geometries[][3] = {{startH, startT, startW}, {0.03, 0.0014, 0.02}, {0.01, 0.01, 0.05}};
    for (const auto& g : geometries) {
        const Analysis a = analyse(1000, g[0], g[1], g[2], startEr);
        expectDecimals(a.wavelength, 5.391, 3, "analysis at 1000 MHz");
        const Synthesis s = design(1000, 50, g[0], g[1], startEr);
        expectDecimals(s.wavelength, 5.391, 3, "synthesis at 1000 MHz");
    }
}

TEST_F(StriplineTest, ZeroThicknessHasNoFringingTerm) {
    const Analysis a = analyse(1, startH, 0, startW, startEr);
    EXPECT_EQ(a.trace.x, 1);
    EXPECT_EQ(a.trace.F, 0);
    EXPECT_TRUE(std::isfinite(a.z0));
    EXPECT_GT(a.z0, 0);
    EXPECT_NE(a.fault, 0);  // the logarithm of 0 in the fringing step

    const Synthesis s = design(1, 50, startH, 0, startEr);
    EXPECT_EQ(s.trace.F, 0);
    EXPECT_TRUE(std::isfinite(s.W));
    EXPECT_GT(s.W, 0);
    EXPECT_NE(s.fault, 0);
}

TEST_F(StriplineTest, FailedStepsKeepTheCallersValues) {
    struct Case {
        const char* what;
        double f, h, t, W, er;
        bool z0Kept, wavelengthKept, warningKept;
    };
    const Case cases[] = {
        {"no plane spacing", 1, 0, 0, startW, startEr, true, false, true},
        {"zero dielectric constant", 1, startH, startT, startW, 0, true, true, false},
        {"zero frequency", 0, startH, startT, startW, startEr, false, true, false},
    };
    for (const auto& c : cases) {
        const Analysis a = analyse(c.f, c.h, c.t, c.W, c.er);
        EXPECT_EQ(a.z0 == -99, c.z0Kept) << c.what;
        EXPECT_EQ(a.wavelength == -99, c.wavelengthKept) << c.what;
        // the caller held thickStrip
        EXPECT_EQ(a.verdict == StriplineVerdict::thickStrip, c.warningKept) << c.what;
        EXPECT_TRUE(std::isfinite(a.z0) && std::isfinite(a.wavelength)) << c.what;
        EXPECT_NE(a.fault, 0) << c.what;
    }
}

TEST_F(StriplineTest, SynthesisReferenceWidths) {
    struct Case {
        double z0, y, W;
    };
    const Case cases[] = {
        {50, 0.399283264969792, 0.05030969138619379},    // no inversion
        {75, 0.15094860131919619, 0.01901952376621872},  // narrow-strip inversion
    };
    for (const auto& c : cases) {
        const std::string at = "Z0 " + std::to_string(c.z0);
        const Synthesis s = design(1, c.z0, startH, startT, startEr);
        expectRelative(s.trace.y, c.y, at);
        expectRelative(s.W, c.W, at);
        expectRelative(s.wavelength, 5390.969770260283, at);
        EXPECT_EQ(s.verdict, StriplineVerdict::sound) << at;
    }
}

struct DesignCase {
    double z0;
    double W;  // six decimals
    StriplineVerdict verdict;
    double analysedZ0;  // three decimals; 0: not checked
};

TEST_F(StriplineTest, SynthesisOnTheStartUpBoard) {
    const DesignCase cases[] = {
        {50, 0.050310, StriplineVerdict::sound, 50.000},
        {75, 0.019020, StriplineVerdict::sound, 75.000},
        {100, 0.006683, StriplineVerdict::sound, 0},
        {124.5, 0.000029, StriplineVerdict::sound, 0},
        {124.7, 0, StriplineVerdict::impedanceTooHigh, 0},
        {150, 0, StriplineVerdict::impedanceTooHigh, 0},
        {200, 0, StriplineVerdict::impedanceTooHigh, 0},
        // No inversion here, but W/(2h) 0.346 is corrected by the analysis.
        {53.5, 0.043274, StriplineVerdict::sound, 53.503},
    };
    for (const auto& c : cases) {
        const std::string at = "Z0 " + std::to_string(c.z0);
        const Synthesis s = design(1, c.z0, startH, startT, startEr);
        expectDecimals(s.W, c.W, 6, at);
        EXPECT_EQ(s.verdict, c.verdict) << at;
        expectDecimals(s.wavelength, 5390.970, 3, at);
        if (c.verdict == StriplineVerdict::sound) {
            EXPECT_GT(s.W, 0) << at;
        }
        EXPECT_EQ(s.fault, 0) << at;
        if (c.analysedZ0 != 0) {
            const Analysis a = analyse(1, startH, startT, s.W, startEr);
            expectDecimals(a.z0, c.analysedZ0, 3, at + " analysed");
            EXPECT_EQ(a.fault, 0) << at;
        }
    }
}

TEST_F(StriplineTest, SynthesisInversionSwitchesAtExactly120) {
    // On the start-up board sqrt(Er) (1 + 2.3 t/b) Z0 is exactly 120 at this Z0; the next double
    // below stays under it.
    const double atThreshold = 53.790368099220728;
    const double below = std::nextafter(atThreshold, 0.0);
    const Synthesis inverted = design(1, atThreshold, startH, startT, startEr);
    const Synthesis plain = design(1, below, startH, startT, startEr);
    // Both widths are narrow for the analysis; only the inverted one survives its correction.
    expectDecimals(analysedZ0(inverted.W), atThreshold, 4, "inverted");
    EXPECT_GT(analysedZ0(plain.W) - below, 0.001);
    EXPECT_GT(inverted.W - plain.W, 0.00001);
}

TEST_F(StriplineTest, SynthesisZeroImpedanceGivesNoWidth) {
    const Synthesis s = design(1, 0, startH, startT, startEr);
    EXPECT_EQ(s.trace.y, 0);
    EXPECT_EQ(s.W, 0);
    EXPECT_EQ(s.verdict, StriplineVerdict::impedanceTooHigh);
    expectDecimals(s.wavelength, 5390.970, 3, "wavelength");
    EXPECT_NE(s.fault, 0);  // the division in the width-ratio step
}

TEST_F(StriplineTest, SynthesisResetsTheWarning) {
    const StriplineSynthesis tooHigh =
        striplineSynthesis({.f = 1, .z0 = 150, .h = startH, .t = startT, .er = startEr}, {});
    ASSERT_EQ(tooHigh.outputs.verdict, StriplineVerdict::impedanceTooHigh);
    const StriplineSynthesis next =
        striplineSynthesis({.f = 1, .z0 = 50, .h = startH, .t = startT, .er = startEr}, tooHigh.outputs);
    EXPECT_EQ(next.outputs.verdict, StriplineVerdict::sound);
    EXPECT_GT(next.outputs.W, 0);
}

}  // namespace

}  // namespace korvat
