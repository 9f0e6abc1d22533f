#include "core/trap.h"
#include "models/microstrip.h"
#include "screens/calculator.h"
#include "screens/screens.h"

namespace {

constexpr ExitRule widthAtLeastTenThousandth{ExitRule::Kind::magnitudeBelow, 0.0001f, "1e-4"};
constexpr ExitRule impedanceAtLeastThousandth{ExitRule::Kind::valueBelow, singleThousandth, ".001"};

// (2h + W) / W above this means a strip narrower than 2h/69: not worth showing.
constexpr double widestWidthCheck = 70;

void analyzeRecalculate(DesignValues& v, ScreenResults& r) {
    const MicrostripAnalysis result = microstripAnalysis(
        {.f = v.frequency, .h = v.dielectricThickness, .t = v.conductorThickness, .W = v.lineWidth, .er = v.er},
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
        {.f = v.frequency, .z0 = v.z0, .h = v.dielectricThickness, .t = v.conductorThickness, .er = v.er},
        {.W = v.lineWidth, .effectiveEr = r.effectiveEr, .wavelength = r.wavelength,
         .warningCode = static_cast<std::int16_t>(r.warning)});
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

constexpr ResultLine analyzeLines[] = {
    {.row = 15, .column = baseColumn, .label = "      Z0 = ", .quantity = ResultLine::Quantity::z0},
    {.row = 16, .column = 16, .label = "Effective Er = ",
     .quantity = ResultLine::Quantity::effectiveEr, .decimals = resultDecimals - 1},
    wavelengthLine(17),
    centimetresLine(18),
};
constexpr WarningLines analyzeWarnings[] = {
    {.warning = Warning::inaccurate, .row = 20,
     .lines = {inaccurateResults, "             for the width and/or thicknesses"}},
};

constexpr ResultLine designLines[] = {
    designedWidthLine,
    designedWidthCentimetresLine,
    {.row = 17, .column = 16, .label = "Effective Er = ",
     .quantity = ResultLine::Quantity::effectiveEr, .decimals = resultDecimals - 1},
    wavelengthLine(18),
    centimetresLine(19),
};
constexpr WarningLines designWarnings[] = {
    {.warning = Warning::inaccurate, .row = 21, .lines = {impedanceTooHigh, ""}, .hidesResults = true},
};

}  // namespace

constexpr Calculator analyzeMicrostrip{
    .title = "Analyze Microstrip",
    .entryHelp = help::none,
    .fields = {{{.value = &DesignValues::lineWidth, .label = " Line width = ", .columnOffset = 5,
                 .help = help::microstripWidth, .entryRule = keepsRoundedMagnitude,
                 .exitRule = widthAtLeastTenThousandth},
                erField,
                dielectricField({}, help::microstripDielectric, {}, zeroBecomesTiny),
                conductorField(help::microstripConductor),
                frequencyField}},
    .recalculate = analyzeRecalculate,
    .results = {.headingRow = 13, .lines = analyzeLines, .warnings = analyzeWarnings,
                .lastImageRow = 19},
};

constexpr Calculator designMicrostrip{
    .title = "Design Microstrip",
    .entryHelp = help::impedance,
    .fields = {{{.value = &DesignValues::z0, .label = " Z0 = ", .columnOffset = 13,
                 .help = help::impedance, .entryRule = keepsRoundedMagnitude,
                 .exitRule = impedanceAtLeastThousandth},
                erField,
                dielectricField("dielectric Thickness = ", help::microstripDielectric,
                                dielectricRaisedToThousandth, dielectricAtLeastThousandth),
                conductorField(help::microstripConductor),
                frequencyField}},
    .recalculate = designRecalculate,
    .results = {.headingRow = 13, .lines = designLines, .warnings = designWarnings,
                .lastImageRow = 19},
};
