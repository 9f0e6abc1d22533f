#include "core/trap.h"
#include "models/stripline.h"
#include "screens/calculator.h"
#include "screens/screens.h"

namespace {

void analyzeRecalculate(DesignValues& v, ScreenResults& r) {
    const StriplineAnalysis result = striplineAnalysis(
        {.f = v.frequency, .h = v.dielectricThickness, .t = v.conductorThickness, .W = v.lineWidth, .er = v.er},
        {.z0 = v.z0, .wavelength = r.wavelength, .warningCode = static_cast<std::int16_t>(r.warning)});
    v.z0 = result.outputs.z0;
    r.wavelength = result.outputs.wavelength;
    r.warning = static_cast<Warning>(result.outputs.warningCode);
    recordFault(result.fault);
}

void designRecalculate(DesignValues& v, ScreenResults& r) {
    const StriplineSynthesis result = striplineSynthesis(
        {.f = v.frequency, .z0 = v.z0, .h = v.dielectricThickness, .t = v.conductorThickness, .er = v.er},
        {.W = v.lineWidth, .wavelength = r.wavelength, .warningCode = static_cast<std::int16_t>(r.warning)});
    v.lineWidth = result.outputs.W;
    r.wavelength = result.outputs.wavelength;
    r.warning = static_cast<Warning>(result.outputs.warningCode);
    recordFault(result.fault);
}

constexpr ResultLine analyzeLines[] = {
    {.row = 16, .column = baseColumn, .label = "      Z0 = ", .quantity = ResultLine::Quantity::z0,
     .decimals = resultDecimals - 1},
    wavelengthLine(17),
    centimetresLine(18),
};
constexpr WarningLines analyzeWarnings[] = {
    {.warning = Warning::thickStrip, .row = 20,
     .lines = {inaccurateResults, "             for the dielectric and/or conductor thickness."}},
};

constexpr ResultLine designLines[] = {
    designedWidthLine,
    designedWidthCentimetresLine,
    wavelengthLine(17),
    centimetresLine(18),
};
constexpr WarningLines designWarnings[] = {
    {.warning = Warning::impedanceTooHigh, .row = 20, .lines = {impedanceTooHigh, ""},
     .hidesResults = true},
};

}  // namespace

constexpr Calculator analyzeStripline{
    .title = "Analyze Stripline",
    .entryHelp = help::none,
    .fields = {{{.value = &DesignValues::lineWidth, .label = " Line width = ", .columnOffset = 5,
                 .help = help::striplineWidth, .entryRule = keepsRoundedMagnitude},
                erField,
                dielectricField("dielectric Thickness = ", help::striplineDielectric, {},
                                zeroBecomesTiny),
                conductorField(help::striplineConductor),
                frequencyField}},
    .recalculate = analyzeRecalculate,
    .results = {.headingRow = 14, .lines = analyzeLines, .warnings = analyzeWarnings,
                .lastImageRow = 18},
};

constexpr Calculator designStripline{
    .title = "Design Stripline",
    .entryHelp = help::impedance,
    .fields = {{{.value = &DesignValues::z0, .label = " Z0 = ", .columnOffset = 13,
                 .help = help::impedance, .entryRule = keepsRoundedMagnitude},
                erField,
                dielectricField("dielectric Thickness = ", help::striplineDielectric,
                                dielectricRaisedToThousandth, dielectricAtLeastThousandth),
                conductorField(help::striplineConductor),
                frequencyField}},
    .recalculate = designRecalculate,
    .results = {.headingRow = 13, .lines = designLines, .warnings = designWarnings,
                .lastImageRow = 18, .width = WidthShown::onlyWhenPositive},
};
