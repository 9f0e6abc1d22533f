#include <string>

#include "core/trap.h"
#include "models/stripline.h"
#include "screens/calculator.h"
#include "screens/screens.h"
#include "core/number_text.h"

namespace {

void analyzeRecalculate(DesignValues& v, ScreenResults& r) {
    const StriplineAnalysis result = striplineAnalysis(
        {.f = v.frequency, .h = v.dielectricThickness, .t = v.conductorThickness, .W = v.lineWidth, .er = v.er},
        {.z0 = v.z0, .wavelength = r.wavelength, .warningCode = r.warningCode});
    v.z0 = result.outputs.z0;
    r.wavelength = result.outputs.wavelength;
    r.warningCode = result.outputs.warningCode;
    recordFault(result.fault);
}

void analyzeShowResults(Console& console, const DesignValues& v, ScreenResults& r) {
    writeResultsHeading(console, 14);
    writeResultLine(console, 16, 20, "      Z0 = ", displayText(v.z0, resultDecimals - 1),
                    std::string(31, ' '));
    const std::string inches = displayText(r.wavelength, resultDecimals - 1);
    writeWavelengthLines(console, 17, inches, centimetresFromText(inches, resultDecimals - 1));
    clearRow(console, 20);
    clearRow(console, 21);
    if (r.warningCode != 0) {
        console.locate(20, 1);
        writeWarningWord(console);
        console.printLine("Results may be innaccurate due to the values chosen");
        console.printLine("             for the dielectric and/or conductor thickness.");
    }
}

void designRecalculate(DesignValues& v, ScreenResults& r) {
    const StriplineSynthesis result = striplineSynthesis(
        {.f = v.frequency, .z0 = v.z0, .h = v.dielectricThickness, .t = v.conductorThickness, .er = v.er},
        {.W = v.lineWidth, .wavelength = r.wavelength, .warningCode = r.warningCode});
    v.lineWidth = result.outputs.W;
    r.wavelength = result.outputs.wavelength;
    r.warningCode = result.outputs.warningCode;
    recordFault(result.fault);
}

void designShowResults(Console& console, const DesignValues& v, ScreenResults& r) {
    writeResultsHeading(console, 13);
    const bool doubtful = r.warningCode != 0;
    std::string width = "0", widthCm = "0";
    if (v.lineWidth > 0) {
        width = numberToText(v.lineWidth);
        step([&] { widthCm = numberToText(checkedResult(v.lineWidth * inchesToCentimetres)); });
    }
    recordFault(roundForDisplay(width, resultDecimals));
    recordFault(roundForDisplay(widthCm, resultDecimals));
    std::string inches = displayText(r.wavelength, resultDecimals - 1);
    std::string centimetres = centimetresFromText(inches, resultDecimals - 1);
    if (doubtful) width = widthCm = inches = centimetres = "?";

    writeDesignedWidthLines(console, width, widthCm);
    writeWavelengthLines(console, 17, inches, centimetres);
    // The warning is written over rows 20 and 21 without clearing them first.
    if (doubtful) {
        console.locate(20, 1);
        writeWarningWord(console);
        console.printLine("Specified Z0 is Too High");
    } else {
        clearRow(console, 20);
        clearRow(console, 21);
    }
}

constexpr Calculator analyzeStripline{
    "Analyze Stripline",
    0,
    false,
    {{{&DesignValues::lineWidth, " Line width = ", " Line width =", " Line width = ", 5,
       inputDecimals, 5, noExitRule},
      erField,
      dielectricField("dielectric Thickness = ", 2, zeroBecomesTiny),
      conductorField(3),
      frequencyField}},
    analyzeRecalculate,
    analyzeShowResults,
};

constexpr Calculator designStripline{
    "Design Stripline",
    9,
    true,
    {{{&DesignValues::z0, " Z0 = ", " Z0 =", " Z0 = ", 13, inputDecimals, 9, noExitRule},
      erField,
      dielectricField("dielectric Thickness = ", 2, dielectricAtLeastThousandth),
      conductorField(3),
      frequencyField}},
    designRecalculate,
    designShowResults,
};

}  // namespace

void analyzeStriplineScreen(Devices& devices, DesignValues& values) {
    runCalculator(devices, values, analyzeStripline);
}

void designStriplineScreen(Devices& devices, DesignValues& values) {
    runCalculator(devices, values, designStripline);
}
