#include "core/trap.h"
#include "models/microstrip.h"
#include "screens/calculator_table.h"

namespace {

constexpr ExitRule widthAtLeastTenThousandth{ExitRule::Kind::magnitudeBelow, 0.0001f, "1e-4"};
constexpr ExitRule impedanceAtLeastThousandth{ExitRule::Kind::valueBelow, singleThousandth, ".001"};

// (2h + W) / W above this means a strip narrower than 2h/69: not worth showing.
constexpr double widestWidthCheck = 70;

void analyzeRecalculate(DesignValues& v, ScreenResults& r) {
    const MicrostripAnalysis result = microstripAnalysis(
        analysisInputs<MicrostripAnalysisInputs>(v),
        {.z0 = v.z0, .effectiveEr = r.effectiveEr, .wavelength = r.wavelength});
    v.z0 = result.outputs.z0;
    r.effectiveEr = result.outputs.effectiveEr;
    r.wavelength = result.outputs.wavelength;
    recordFault(result.fault);
    const bool thin = v.conductorThickness <= 0.0001f || v.dielectricThickness <= singleThousandth ||
                      v.lineWidth <= singleThousandth;
    r.warning = thin ? Warning::inaccurate : Warning::none;
}

void designRecalculate(DesignValues& v, ScreenResults& r) {
    const MicrostripSynthesis result = microstripSynthesis(
        synthesisInputs<MicrostripSynthesisInputs>(v),
        {.W = v.lineWidth, .effectiveEr = r.effectiveEr, .wavelength = r.wavelength});
    v.lineWidth = result.outputs.W;
    r.effectiveEr = result.outputs.effectiveEr;
    r.wavelength = result.outputs.wavelength;
    recordFault(result.fault);
    step([&] { r.widthCheck = checkedDiv(v.dielectricThickness * 2 + v.lineWidth, v.lineWidth); });
    // Any doubt about the design shows as the one warning the screen has.
    const bool doubtful = result.outputs.warningCode != 0 || r.widthCheck < 0 ||
                          r.widthCheck > widestWidthCheck;
    r.warning = doubtful ? Warning::inaccurate : Warning::none;
}

constexpr ResultLine analyzeLines[] = {z0Line(15, resultDecimals), effectiveErLine(16),
                                       wavelengthLine(17), centimetresLine(18)};
constexpr WarningLines analyzeWarnings[] = {
    {.warning = Warning::inaccurate, .row = 20,
     .lines = {inaccurateResults, "             for the width and/or thicknesses"}},
};

constexpr ResultLine designLines[] = {designedWidthLine, designedWidthCentimetresLine,
                                      effectiveErLine(17), wavelengthLine(18), centimetresLine(19)};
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
constexpr Calculator designMicrostrip{.title = "Design Microstrip", .entryHelp = help::impedance,
    .fields = lineFields(impedanceField(impedanceAtLeastThousandth),
                         dielectricField("dielectric Thickness = ", help::microstripDielectric,
                                         dielectricRaisedToThousandth, dielectricAtLeastThousandth),
                         help::microstripConductor),
    .recalculate = designRecalculate,
    .results = {.headingRow = 13, .lines = designLines, .warnings = designWarnings, .lastImageRow = 19}};
