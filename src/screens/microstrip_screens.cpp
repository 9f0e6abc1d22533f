#include "models/microstrip.h"
#include "screens/calculator_table.h"

namespace korvat {

namespace {

// 0.0001f: single, as the limit has always been held (0.000099999997, so 0.0001 itself stays).
constexpr ExitRule widthAtLeastTenThousandth{ExitRule::Kind::magnitudeBelow, 0.0001f, "1e-4"};
constexpr ExitRule impedanceAtLeastThousandth{ExitRule::Kind::valueBelow, singleThousandth, ".001"};

void analyzeRecalculate(DesignValues& v, ScreenResults& r) {
    const auto inputs = analysisInputs<MicrostripAnalysisInputs>(v);
    const MicrostripAnalysis result =
        microstripAnalysis(inputs, {.z0 = v.z0, .effectiveEr = r.effectiveEr, .wavelength = r.wavelength});
    keepModelResults(v.z0, result.outputs.z0, r, result);
    r.warning = microstripTooThin(inputs) ? Warning::inaccurate : Warning::none;
    // A failed impedance (B below 0) leaves the figures of the pass before, as a failed step does.
    const bool failed = result.fault != 0 || result.trace.B < 0;
    r.cause = failed ? WarningId::modelFault
                     : (r.warning == Warning::inaccurate ? WarningId::inaccurate : WarningId::none);
}

void designRecalculate(DesignValues& v, ScreenResults& r) {
    const MicrostripSynthesis result =
        microstripSynthesis(synthesisInputs<MicrostripSynthesisInputs>(v),
                            {.W = v.lineWidth, .effectiveEr = r.effectiveEr, .wavelength = r.wavelength});
    keepModelResults(v.lineWidth, result.outputs.W, r, result);
    r.widthCheck = microstripWidthCheck(v.dielectricThickness, v.lineWidth, r.widthCheck);
    // Any doubt about the design shows as the one warning the screen has.
    const bool shown = microstripDesignShown(result.outputs.verdict, r.widthCheck);
    r.warning = shown ? Warning::none : Warning::inaccurate;
    // The one warning of the screen has three causes: a failed step; a strip narrower than the
    // formulas hold even before the thickness correction (the wanted Z0 too high); or copper so
    // thick that the correction leaves no width, or a strip whose effective Er comes out above Er.
    const double thinRatio = result.trace.A * result.trace.R;  // W/h of a strip without thickness
    if (result.fault != 0) {
        r.cause = WarningId::modelFault;
    } else if (shown && v.lineWidth > 0) {
        r.cause = WarningId::none;
    } else if (!(thinRatio > 0) || (2 + thinRatio) / thinRatio > widestWidthCheck) {
        r.cause = WarningId::z0TooHigh;
    } else {
        r.cause = WarningId::thickStrip;
    }
}

constexpr ResultLine analyzeLines[] = {z0Line(15, resultDecimals), effectiveErLine(16), wavelengthLine(17),
                                       centimetresLine(18)};
constexpr WarningLines analyzeWarnings[] = {
    {.warning = Warning::inaccurate,
     .row = 20,
     .lines = {inaccurateResults, "             for the width and/or thicknesses"}},
};

constexpr ResultLine designLines[] = {designedWidthLine, designedWidthCentimetresLine, effectiveErLine(17),
                                      wavelengthLine(18), centimetresLine(19)};
constexpr WarningLines designWarnings[] = {impedanceTooHighLine(Warning::inaccurate, 21)};

}  // namespace

constexpr Calculator analyzeMicrostrip{
    .title = "Analyze Microstrip",
    .fields = lineFields(widthField(help::microstripWidth, widthAtLeastTenThousandth),
                         dielectricField({}, help::microstripDielectric, {}, zeroBecomesTiny),
                         help::microstripConductor),
    .recalculate = analyzeRecalculate,
    .results = {.headingRow = 13, .lines = analyzeLines, .warnings = analyzeWarnings, .lastImageRow = 19},
};

// The design screens open on the impedance's help.
constexpr Calculator designMicrostrip{
    .title = "Design Microstrip",
    .entryHelp = help::impedance,
    .fields = lineFields(impedanceField(impedanceAtLeastThousandth),
                         dielectricField("dielectric Thickness = ", help::microstripDielectric,
                                         dielectricRaisedToThousandth, dielectricAtLeastThousandth),
                         help::microstripConductor),
    .recalculate = designRecalculate,
    .results = {.headingRow = 13, .lines = designLines, .warnings = designWarnings, .lastImageRow = 19}};

}  // namespace korvat
