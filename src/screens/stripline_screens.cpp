/*
 * Defines the two stripline calculators as tables of fields, result lines and warnings, each with
 * a function that reruns its model. A pass builds the inputs from the shared line values, runs the
 * model, keeps its figures, and then sets the warning the screen shows and the cause recorded
 * beside it. Analysis works out Z0 from the width, and design works out the width from Z0.
 */
#include "models/stripline.h"
#include "screens/calculator_table.h"

namespace korvat {

namespace {

Warning warningOf(StriplineVerdict verdict) {
    switch (verdict) {
        case StriplineVerdict::sound: return Warning::none;
        case StriplineVerdict::thickStrip: return Warning::thickStrip;
        case StriplineVerdict::impedanceTooHigh: return Warning::impedanceTooHigh;
    }
    return Warning::none;
}

WarningId causeOf(Warning warning) {
    switch (warning) {
        case Warning::none: return WarningId::none;
        case Warning::inaccurate: return WarningId::inaccurate;
        case Warning::thickStrip: return WarningId::thickStrip;
        case Warning::impedanceTooHigh: return WarningId::z0TooHigh;
    }
    return WarningId::none;
}

// An analysis whose thickness test fails keeps the warning of the pass before.
void analyzeRecalculate(DesignValues& v, ScreenResults& r) {
    // The earlier verdict is rebuilt from the warning still held in the results; a warning other
    // than thickStrip counts as sound.
    const StriplineVerdict previous =
        r.warning == Warning::thickStrip ? StriplineVerdict::thickStrip : StriplineVerdict::sound;
    const auto result = striplineAnalysis(analysisInputs<StriplineAnalysisInputs>(v),
                                          {.z0 = v.z0, .wavelength = r.wavelength, .verdict = previous});
    keepModelResults(v.z0, result.outputs.z0, r, result);
    r.warning = warningOf(result.outputs.verdict);
    // A fault decides the cause but not the warning: a faulted pass whose verdict is sound has the
    // cause modelFault and shows no warning.
    r.cause = result.fault != 0 ? WarningId::modelFault : causeOf(r.warning);
}

// Unlike the analysis, no earlier verdict is passed in, so the old warning has no influence on the
// new one.
void designRecalculate(DesignValues& v, ScreenResults& r) {
    const auto result = striplineSynthesis(synthesisInputs<StriplineSynthesisInputs>(v),
                                           {.W = v.lineWidth, .wavelength = r.wavelength});
    keepModelResults(v.lineWidth, result.outputs.W, r, result);
    r.warning = warningOf(result.outputs.verdict);
    r.cause = result.fault != 0 ? WarningId::modelFault : causeOf(r.warning);
}

// The order matters: a line showing the centimetres of the line above is converted from the text
// of the entry listed just before it.
constexpr ResultLine analyzeLines[] = {z0Line(16, resultDecimals - 1), wavelengthLine(17),
                                       centimetresLine(18)};
// The 13 blanks match the length of the warning word with its spacing, so the second line starts
// under the first, which is printed after that word.
constexpr WarningLines analyzeWarnings[] = {
    {.warning = Warning::thickStrip,
     .row = 20,
     .lines = {inaccurateResults, "             for the dielectric and/or conductor thickness."}},
};

constexpr ResultLine designLines[] = {designedWidthLine, designedWidthCentimetresLine, wavelengthLine(17),
                                      centimetresLine(18)};
constexpr WarningLines designWarnings[] = {impedanceTooHighLine(Warning::impedanceTooHigh, 20)};

}  // namespace

// Without a warning a report ends at row 18, the wavelength in centimetres; the thick-strip
// warning starts below that, at row 20.
constexpr Calculator analyzeStripline{
    .title = "Analyze Stripline",
    .fields =
        lineFields(widthField(help::striplineWidth, {}),
                   dielectricField("dielectric Thickness = ", help::striplineDielectric, {}, zeroBecomesTiny),
                   help::striplineConductor),
    .recalculate = analyzeRecalculate,
    .results = {.headingRow = 14, .lines = analyzeLines, .warnings = analyzeWarnings, .lastImageRow = 18},
};

// A design shows "0" for a width that is not positive.
constexpr Calculator designStripline{
    .title = "Design Stripline",
    .entryHelp = help::impedance,
    .fields = lineFields(impedanceField({}),
                         dielectricField("dielectric Thickness = ", help::striplineDielectric,
                                         dielectricRaisedToThousandth, dielectricAtLeastThousandth),
                         help::striplineConductor),
    .recalculate = designRecalculate,
    .results = {.headingRow = 13,
                .lines = designLines,
                .warnings = designWarnings,
                .lastImageRow = 18,
                .width = WidthShown::onlyWhenPositive}};

}  // namespace korvat
