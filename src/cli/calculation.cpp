#include "cli/calculation.h"

#include <cmath>

namespace {

// What a result line shows, as the command line names it: the centimetres under a line are
// those of the wavelength (the designed width's have a quantity of their own).
enum class Figure { z0, effectiveEr, wavelength, wavelengthCm, width, widthCm };

Figure figureOf(ResultQuantity quantity) {
    switch (quantity) {
        case ResultQuantity::z0: return Figure::z0;
        case ResultQuantity::effectiveEr: return Figure::effectiveEr;
        case ResultQuantity::wavelength: return Figure::wavelength;
        case ResultQuantity::centimetresOfLineAbove: return Figure::wavelengthCm;
        case ResultQuantity::lineWidth: return Figure::width;
        case ResultQuantity::widthCentimetres: return Figure::widthCm;
    }
    return Figure::z0;
}

std::string_view columnOf(Figure figure) {
    switch (figure) {
        case Figure::z0: return "z0_ohm";
        case Figure::effectiveEr: return "effective_er";
        case Figure::wavelength: return "wavelength_in";
        case Figure::wavelengthCm: return "wavelength_cm";
        case Figure::width: return "width_in";
        case Figure::widthCm: return "width_cm";
    }
    return "";
}

constexpr double centimetresPerInch = 2.54;

double numberOf(Figure figure, const DesignValues& v, const ScreenResults& r) {
    switch (figure) {
        case Figure::z0: return v.z0;
        case Figure::effectiveEr: return r.effectiveEr;
        case Figure::wavelength: return r.wavelength;
        case Figure::wavelengthCm: return r.wavelength * centimetresPerInch;
        case Figure::width: return v.lineWidth;
        case Figure::widthCm: return v.lineWidth * centimetresPerInch;
    }
    return 0.0;
}

// The code a report carries for the warning, and the warning's short name; a warning that
// turns the figures to "?" says that no strip gives the wanted Z0.
std::int16_t codeOf(Warning warning) {
    switch (warning) {
        case Warning::none: return 0;
        case Warning::thickStrip: return 100;
        case Warning::inaccurate: return 102;
        case Warning::impedanceTooHigh: return 103;
    }
    return 0;
}

std::string_view nameOf(Warning warning, bool hidesResults) {
    if (warning == Warning::none) return "";
    if (hidesResults) return "z0-too-high";
    return warning == Warning::thickStrip ? "thick-strip" : "inaccurate";
}

// The warning's lines joined by one blank, without the indent that sets the second under the
// first.
std::string warningTextOf(const std::vector<std::string_view>& lines) {
    std::string text;
    for (std::string_view line : lines) {
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        if (line.empty()) continue;
        if (!text.empty()) text += ' ';
        text += line;
    }
    return text;
}

bool isStripline(CalculatorKind kind) {
    return kind == CalculatorKind::analyzeStripline || kind == CalculatorKind::designStripline;
}

}  // namespace

Calculation::Calculation(CalculatorKind kind) : kind_(kind), opened_(kind, DesignValues{}) {
    for (const ShownResult& line : opened_.resultLines()) {
        const Figure figure = figureOf(line.quantity);
        figures_.push_back(static_cast<int>(figure));
        resultNames_.push_back(columnOf(figure));
    }
}

double DesignValues::*fieldValue(CalculatorKind kind, int field) {
    return calculatorFields(kind)[static_cast<std::size_t>(field)].value;
}

int Calculation::inputDecimals(int field) const {
    return calculatorFields(kind_)[static_cast<std::size_t>(field)].decimals;
}

const CaseResult& Calculation::run(const FieldEntries& entries, bool precise, bool shownTexts) {
    // Every case opens the screen on the same start-up values: a copy of the screen opened once.
    run_ = opened_;
    int last = -1;
    for (int i = 0; i < fieldCount; ++i)
        if (entries[static_cast<std::size_t>(i)].given) last = i;
    // A field left as it is: what Enter (or F10) over it does without a key typed.
    auto leaveAsItIs = [&](int index) {
        run_->leaveField(index, {}, false);
        run_->recalculate();
    };
    for (int i = 0; i <= last; ++i) {
        const FieldEntry& entry = entries[static_cast<std::size_t>(i)];
        if (!entry.given) {
            leaveAsItIs(i);
        } else if (precise) {
            run_->enterValue(i, entry.value);
        } else {
            run_->enter(i, entry.typed);
        }
    }
    // F10 on the field the screen has moved to: that field is left as it is, the screen
    // recalculates once more, and the report is of that state.
    leaveAsItIs((last + 1) % fieldCount);

    const DesignValues& v = run_->values();
    const ScreenResults& r = run_->results();
    result_.stored = v;
    for (int i = 0; i < fieldCount; ++i) result_.inputs[static_cast<std::size_t>(i)] = v.*fieldValue(kind_, i);
    const bool hidden = run_->resultsHidden();
    std::vector<ShownResult> lines;
    if (shownTexts) lines = run_->resultLines();
    result_.results.resize(resultNames_.size());
    for (std::size_t i = 0; i < result_.results.size(); ++i) {
        ResultFigure& figure = result_.results[i];
        figure.name = resultNames_[i];
        figure.label = shownTexts ? lines[i].label : std::string_view();
        figure.shown = shownTexts ? std::move(lines[i].text) : std::string();
        figure.value.reset();
        // A centimetre figure of a wavelength near the largest double has no number.
        const double number = numberOf(static_cast<Figure>(figures_[i]), v, r);
        if (!hidden && std::isfinite(number)) figure.value = number;
    }
    result_.warningCode = codeOf(r.warning);
    result_.warningName = nameOf(r.warning, hidden);
    std::string& words = warningWords_[static_cast<std::size_t>(r.warning)];
    if (r.warning != Warning::none && words.empty()) words = warningTextOf(run_->warningLines());
    result_.warningText = words;
    result_.lineImpedance.reset();
    result_.effectiveEr.reset();
    if (!hidden) {
        result_.lineImpedance = v.z0;
        result_.effectiveEr = isStripline(kind_) ? v.er : r.effectiveEr;
    }
    return result_;
}

std::vector<std::string> Calculation::reportImage() const {
    return run_ ? run_->reportImage() : opened_.reportImage();
}
