#include <string>

#include "core/trap.h"
#include "models/microstrip.h"
#include "screens/calculator.h"
#include "screens/screens.h"
#include "core/number_text.h"

namespace {

constexpr ExitRule widthAtLeastTenThousandth{ExitRule::Kind::magnitudeBelow, 0.0001f, "1e-4"};
constexpr ExitRule impedanceAtLeastThousandth{ExitRule::Kind::valueBelow, singleThousandth, ".001"};

void analyzeRecalculate(DesignValues& v, ScreenResults& r) {
    const MicrostripAnalysis result = microstripAnalysis(
        {.f = v.frequency, .h = v.dielectricThickness, .t = v.conductorThickness, .W = v.lineWidth, .er = v.er},
        {.z0 = v.z0, .effectiveEr = r.effectiveEr, .wavelength = r.wavelength});
    v.z0 = result.outputs.z0;
    r.effectiveEr = result.outputs.effectiveEr;
    r.wavelength = result.outputs.wavelength;
    recordFault(result.fault);
}

void analyzeShowResults(Console& console, const DesignValues& v, ScreenResults& r) {
    writeResultsHeading(console, 13);
    writeResultLine(console, 15, 20, "      Z0 = ", displayText(v.z0, resultDecimals),
                    std::string(31, ' '));
    writeResultLine(console, 16, 16, "Effective Er = ", displayText(r.effectiveEr, resultDecimals - 1),
                    std::string(31, ' '));
    const std::string inches = displayText(r.wavelength, resultDecimals - 1);
    writeWavelengthLines(console, 17, inches, centimetresFromText(inches, resultDecimals - 1));
    clearRow(console, 20);
    clearRow(console, 21);

    r.warningCode = 0;
    if (v.conductorThickness <= 0.0001f || v.dielectricThickness <= singleThousandth ||
        v.lineWidth <= singleThousandth) {
        r.warningCode = 102;
        console.locate(20, 1);
        writeWarningWord(console);
        console.printLine("Results may be innaccurate due to the values chosen");
        console.printLine("             for the width and/or thicknesses");
    }
}

void designRecalculate(DesignValues& v, ScreenResults& r) {
    const MicrostripSynthesis result = microstripSynthesis(
        {.f = v.frequency, .z0 = v.z0, .h = v.dielectricThickness, .t = v.conductorThickness, .er = v.er},
        {.W = v.lineWidth, .effectiveEr = r.effectiveEr, .wavelength = r.wavelength, .warningCode = r.warningCode});
    v.lineWidth = result.outputs.W;
    r.effectiveEr = result.outputs.effectiveEr;
    r.wavelength = result.outputs.wavelength;
    r.warningCode = result.outputs.warningCode;
    recordFault(result.fault);
    // A strip narrower than 2h/69, or negative, is not worth showing.
    step([&] { r.widthCheck = checkedDiv(v.dielectricThickness * 2 + v.lineWidth, v.lineWidth); });
    if (r.widthCheck < 0 || r.widthCheck > 70) r.warningCode = 102;
}

void designShowResults(Console& console, const DesignValues& v, ScreenResults& r) {
    writeResultsHeading(console, 13);
    const bool doubtful = r.warningCode != 0;
    if (doubtful) r.warningCode = 102;
    const std::string question = "?";
    std::string width = question, widthCm = question, effectiveEr = question, inches = question,
                centimetres = question;
    if (!doubtful) {
        width = displayText(v.lineWidth, resultDecimals);
        step([&] { widthCm = displayText(checkedResult(v.lineWidth * inchesToCentimetres), resultDecimals); });
        effectiveEr = displayText(r.effectiveEr, resultDecimals - 1);
        inches = displayText(r.wavelength, resultDecimals - 1);
        centimetres = centimetresFromText(inches, resultDecimals - 1);
    }
    writeDesignedWidthLines(console, width, widthCm);
    writeResultLine(console, 17, 16, "Effective Er = ", effectiveEr, std::string(31, ' '));
    writeWavelengthLines(console, 18, inches, centimetres);
    clearRow(console, 20);
    clearRow(console, 21);
    if (doubtful) {
        console.locate(21, 1);
        writeWarningWord(console);
        console.printLine("Specified Z0 is Too High");
    } else {
        clearRow(console, 21);
        clearRow(console, 22);
    }
}

constexpr Calculator analyzeMicrostrip{
    "Analyze Microstrip",
    0,
    false,
    {{{&DesignValues::lineWidth, " Line width = ", " Line width =", " Line width = ", 5,
       inputDecimals, 8, widthAtLeastTenThousandth},
      erField,
      dielectricField("Dielectric Thickness = ", 6, zeroBecomesTiny),
      conductorField(7),
      frequencyField}},
    analyzeRecalculate,
    analyzeShowResults,
};

constexpr Calculator designMicrostrip{
    "Design Microstrip",
    9,
    true,
    {{{&DesignValues::z0, " Z0 = ", " Z0 =", " Z0 = ", 13, inputDecimals, 9,
       impedanceAtLeastThousandth},
      erField,
      dielectricField("dielectric Thickness = ", 6, dielectricAtLeastThousandth),
      conductorField(7),
      frequencyField}},
    designRecalculate,
    designShowResults,
};

}  // namespace

void analyzeMicrostripScreen(Devices& devices, DesignValues& values) {
    runCalculator(devices, values, analyzeMicrostrip);
}

void designMicrostripScreen(Devices& devices, DesignValues& values) {
    runCalculator(devices, values, designMicrostrip);
}
