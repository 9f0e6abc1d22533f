#include "cli/calculation.h"

#include <cmath>

#include "cli/pair_calculation.h"
#include "models/coupled_microstrip.h"
#include "models/line_basics.h"
#include "solver/design.h"
#include "solver/formula_accuracy.h"
#include "solver/lines.h"

namespace korvat {

namespace {

constexpr GeometryInput microstripGeometry[] = {
    {"mask_thickness", maskThicknessEntry, UnitKind::length},
    {"mask_er", maskErEntry, UnitKind::plain},
};
constexpr GeometryInput striplineGeometry[] = {
    {"height_above", heightAboveEntry, UnitKind::length},
    {"er_above", erAboveEntry, UnitKind::plain},
};

bool isMicrostrip(CalculatorKind kind) { return isMicrostripKind(kind); }
bool isDesign(CalculatorKind kind) { return isDesignKind(kind); }

// The five fields' values: those given, the start-up values for the others.
DesignValues valuesOf(CalculatorKind kind, const FieldEntries& entries) {
    DesignValues values;
    const auto& fields = calculatorFields(kind);
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (entries[i].given) values.*fields[i].value = entries[i].value;
    return values;
}

double entryOr(const FieldEntries& entries, int entry, double otherwise) {
    const FieldEntry& given = entries[static_cast<std::size_t>(entry)];
    return given.given ? given.value : otherwise;
}

solver::MicrostripGeometry microstripOf(const DesignValues& v, const FieldEntries& entries) {
    return {.W = v.lineWidth,
            .t = v.conductorThickness,
            .h = v.dielectricThickness,
            .er = v.er,
            .maskThickness = entryOr(entries, maskThicknessEntry, 0.0),
            .maskEr = entryOr(entries, maskErEntry, defaultMaskEr)};
}

solver::StriplineGeometry striplineOf(const DesignValues& v, const FieldEntries& entries) {
    solver::StriplineGeometry g{.W = v.lineWidth,
                                .t = v.conductorThickness,
                                .h = v.dielectricThickness,
                                .hAbove = entryOr(entries, heightAboveEntry, v.dielectricThickness),
                                .er = v.er};
    if (entries[erAboveEntry].given) g.erAbove = entries[erAboveEntry].value;
    return g;
}

// f in MHz, lengths in inches.
double wavelengthOf(double effectiveEr, double f) {
    return line_basics::freeSpaceWavelengthAt1MHz / (std::sqrt(effectiveEr) * f);
}

// How far the screen's closed form lies from the field solver for a case, as measured
// (solver/formula_accuracy.h): W the strip's width, whether given or designed.
solver::FormulaAccuracy formulaAccuracy(CalculatorKind kind, const DesignValues& v, double W) {
    const double h = v.dielectricThickness, t = v.conductorThickness;
    if (isMicrostrip(kind)) {
        const double fn = v.frequency * 1e-3 * h * 25.4;  // GHz mm
        return solver::microstripFormulaAccuracy(W / h, t / h, v.er, fn);
    }
    const double b = 2 * h + t;
    return solver::striplineFormulaAccuracy(W / b, t / b);
}

std::string percent(double fraction) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2g", fraction * 100);
    return std::string(text) + " %";
}

}  // namespace

bool isMicrostripKind(CalculatorKind kind) {
    return kind == CalculatorKind::analyzeMicrostrip || kind == CalculatorKind::designMicrostrip;
}
bool isDesignKind(CalculatorKind kind) {
    return kind == CalculatorKind::designMicrostrip || kind == CalculatorKind::designStripline;
}
CalculatorKind analysisOf(CalculatorKind kind) {
    return isMicrostripKind(kind) ? CalculatorKind::analyzeMicrostrip : CalculatorKind::analyzeStripline;
}

std::string lineTitle(const LineKind& line) {
    if (!line.pair) return std::string(calculatorTitle(line.kind));
    return std::string(isDesignKind(line.kind) ? "Design" : "Analyze") + " Coupled " +
           (isMicrostripKind(line.kind) ? "Microstrip" : "Stripline");
}

std::string_view methodName(Method method) { return method == Method::field ? "field" : "formula"; }

std::span<const GeometryInput> geometryInputs(CalculatorKind kind) {
    if (isMicrostrip(kind)) return microstripGeometry;
    return striplineGeometry;
}

std::vector<std::string_view> resultKeys(const LineKind& line, Method method) {
    if (line.pair) return pairResultKeys(line);
    const CalculatorKind kind = line.kind;
    if (method == Method::field) {
        // The stripline's effective Er is Er only where one dielectric fills it.
        return {isDesign(kind) ? "width" : "z0", "effective_er", "wavelength"};
    }
    CaseRecord record;
    CalculatorRun(kind, DesignValues{}).record(record, false);
    std::vector<std::string_view> keys;
    for (const CaseFigure& result : record.results) keys.push_back(result.key);
    return keys;
}

std::optional<std::string> fieldGeometryRefusal(const LineKind& line, const FieldEntries& entries) {
    if (line.pair) return pairGeometryRefusal(line, entries);
    const CalculatorKind kind = line.kind;
    DesignValues v = valuesOf(kind, entries);
    // A design's width is what it looks for: a width in proportion (the height, the plane
    // spacing) stands in for it.
    const bool microstrip = isMicrostrip(kind);
    if (isDesign(kind)) {
        const solver::StriplineGeometry g = striplineOf(v, entries);
        v.lineWidth = microstrip ? v.dielectricThickness : g.h + g.t + g.hAbove;
    }
    const std::string why = microstrip ? solver::microstripGeometryRefusal(microstripOf(v, entries))
                                       : solver::striplineGeometryRefusal(striplineOf(v, entries));
    if (why.empty()) return std::nullopt;
    return why;
}

Calculation::Calculation(LineKind line, Entry entry, Method method)
    : line_(line), kind_(line.kind), entry_(entry), method_(method), opened_(line.kind, DesignValues{}) {
    result_.method = method;
}

const CaseResult& Calculation::run(const FieldEntries& entries, bool shownTexts) {
    result_.warningText.clear();
    result_.unreachable = false;
    if (line_.pair) {
        runPair(line_, method_, entries, result_);
    } else if (method_ == Method::field) {
        runField(entries);
    } else {
        runFormula(entries, shownTexts);
    }
    return result_;
}

void Calculation::runFormula(const FieldEntries& entries, bool shownTexts) {
    // Every case opens the screen on the same start-up values: a copy of the screen opened once.
    run_ = opened_;
    if (entry_ == Entry::exact) {
        for (int i = 0; i < fieldCount; ++i) {
            const FieldEntry& entry = entries[static_cast<std::size_t>(i)];
            if (entry.given) run_->setValue(i, entry.value);
        }
        run_->recalculate();
    } else {
        int last = -1;
        for (int i = 0; i < fieldCount; ++i)
            if (entries[static_cast<std::size_t>(i)].given) last = i;
        for (int i = 0; i <= last; ++i) {
            const FieldEntry& entry = entries[static_cast<std::size_t>(i)];
            if (entry.given) {
                run_->enterValue(i, entry.typedValue);
            } else {
                run_->leaveAsItIs(i);
            }
        }
        // F10 on the field the screen has moved to: that field is left as it is, the screen
        // recalculates once more, and the report is of that state.
        run_->leaveAsItIs((last + 1) % fieldCount);
    }
    CaseRecord& record = result_.record;
    run_->record(record, shownTexts);
    // Where the closed form is measured far from the field solver, a case the screen does not
    // warn of says so.
    if (record.warning != WarningId::none || record.results.empty() || !record.results.front().known) return;
    const DesignValues& v = run_->values();
    const double W = isDesign(kind_) ? record.results.front().value : v.lineWidth;
    const solver::FormulaAccuracy accuracy = formulaAccuracy(kind_, v, W);
    if (!solver::outsideFormulaAccuracy(accuracy)) return;
    record.warning = WarningId::outsideAccuracy;
    std::string& text = result_.warningText;
    const bool z0Off = accuracy.z0Error > 0.01, effectiveErOff = accuracy.effectiveErError > 0.01;
    text = "The closed form is about ";
    text += percent(z0Off ? accuracy.z0Error : accuracy.effectiveErError) + " off the field solver in ";
    text += z0Off ? "Z0" : "Er eff";
    if (z0Off && effectiveErOff) text += " and " + percent(accuracy.effectiveErError) + " in Er eff";
    text += " here (measured); --method field solves the cross-section";
}

void Calculation::runField(const FieldEntries& entries) {
    const DesignValues v = valuesOf(kind_, entries);
    CaseRecord& record = result_.record;
    const auto& fields = calculatorFields(kind_);
    for (std::size_t i = 0; i < fields.size(); ++i)
        record.inputs[i] = {fields[i].key, fields[i].unit, v.*fields[i].value, true, {}};
    const auto geometry = geometryInputs(kind_);
    const bool microstrip = isMicrostrip(kind_);
    const solver::MicrostripGeometry mg = microstripOf(v, entries);
    const solver::StriplineGeometry sg = striplineOf(v, entries);
    const double geometryValues[] = {microstrip ? mg.maskThickness : sg.hAbove,
                                     microstrip ? mg.maskEr : sg.erAbove.value_or(sg.er)};
    for (std::size_t k = 0; k < result_.geometry.size(); ++k)
        result_.geometry[k] = k < geometry.size()
                                  ? CaseFigure{geometry[k].key, geometry[k].unit, geometryValues[k], true, {}}
                                  : CaseFigure{};

    record.results.resize(3);
    const bool design = isDesign(kind_);
    record.results[0] = {
        design ? "width" : "z0", design ? UnitKind::length : UnitKind::impedance, 0.0, false, {}};
    record.results[1] = {"effective_er", UnitKind::plain, 0.0, false, {}};
    record.results[2] = {"wavelength", UnitKind::length, 0.0, false, {}};
    record.warning = WarningId::none;

    double first = 0.0;
    solver::LineResult line;
    std::string refusal;
    if (design) {
        const auto designed =
            microstrip ? solver::designMicrostrip(mg, v.z0) : solver::designStripline(sg, v.z0);
        if (designed) {
            first = designed->W;
            line = designed->line;
        } else {
            refusal = designed.refusal();
        }
    } else {
        const auto solved = microstrip ? solver::solveMicrostrip(mg) : solver::solveStripline(sg);
        if (solved) {
            first = solved->z0;
            line = *solved;
        } else {
            refusal = solved.refusal();
        }
    }
    if (!refusal.empty()) {
        // The geometry was checked before: what is left is a design that no width reaches, or
        // a solve that failed. A wanted Z0 is too high when even a strip as narrow as the
        // height's thousandth, the search's end, gives less (the solver's lengths are inches).
        record.warning = WarningId::modelFault;
        result_.warningText = "The field solver: " + refusal;
        if (design) {
            solver::MicrostripGeometry narrowMicrostrip = mg;
            solver::StriplineGeometry narrowStripline = sg;
            narrowMicrostrip.W = narrowStripline.W = solver::DesignSettings{}.lowest * v.dielectricThickness;
            const auto narrowest = microstrip ? solver::solveMicrostrip(narrowMicrostrip)
                                              : solver::solveStripline(narrowStripline);
            if (narrowest && narrowest->z0 < v.z0) record.warning = WarningId::z0TooHigh;
            result_.warningText += " (lengths in inches)";
        }
        return;
    }
    // The solved constants are static; a microstrip's effective Er rises with the frequency by
    // Kirschning and Jansen's law, a stripline (TEM) has no dispersion, and in one dielectric
    // its effective Er is that dielectric's (the solve's ratio to the last bit or two).
    const double W = design ? first : v.lineWidth;
    const bool oneDielectric = !sg.erAbove || *sg.erAbove == sg.er;
    const double effectiveEr = microstrip      ? kirschningJansenDispersion({.erStatic = line.effectiveEr,
                                                                             .er = v.er,
                                                                             .W = W,
                                                                             .h = v.dielectricThickness,
                                                                             .f = v.frequency})
                               : oneDielectric ? v.er
                                               : line.effectiveEr;
    const double values[] = {first, effectiveEr, wavelengthOf(effectiveEr, v.frequency)};
    for (std::size_t i = 0; i < 3; ++i) {
        record.results[i].value = values[i];
        record.results[i].known = std::isfinite(values[i]);
    }
    if (!record.results[0].known || !record.results[1].known) {
        record.warning = WarningId::modelFault;
        result_.warningText = "the field solver gave no finite figure for this line";
    }
}

std::vector<std::string> Calculation::reportImage() const {
    return run_ ? run_->reportImage() : opened_.reportImage();
}

}  // namespace korvat
