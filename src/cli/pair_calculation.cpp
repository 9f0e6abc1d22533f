/*
 * Turns one case of an edge-coupled pair into keyed figures, by the field solver or by the closed
 * forms. The entries become a PairCase, which a design completes with its solved width or gap
 * before the same analysis that a plain case gets runs on it. Both methods end in six modal
 * values, from which one routine derives the remaining figures. Results are addressed by position,
 * so the key, unit and value lists must keep one order. Failures are written into the result as a
 * warning and its text, not thrown or returned.
 */
#include "cli/pair_calculation.h"

#include <cmath>
#include <cstdio>

#include "models/coupled_design.h"
#include "models/coupled_line.h"
#include "models/coupled_microstrip.h"
#include "models/coupled_stripline.h"
#include "solver/design.h"
#include "solver/lines.h"

namespace korvat {

namespace {

// The figures of an analysis, in the order of analysisKeys.
constexpr std::string_view analysisKeys[] = {
    "zodd",        "zeven",          "zdiff",           "zcommon",   "effective_er_odd", "effective_er_even",
    "coupling",    "wavelength_odd", "wavelength_even", "delay_odd", "delay_even",       "z0",
    "effective_er"};
// Matched to analysisKeys by index: four impedances, two Er and the coupling, two wavelengths, two
// delays, then the single strip's pair. A new figure needs its place here, in the keys and in
// fill's values.
constexpr UnitKind analysisUnits[] = {
    UnitKind::impedance, UnitKind::impedance, UnitKind::impedance, UnitKind::impedance, UnitKind::plain,
    UnitKind::plain,     UnitKind::plain,     UnitKind::length,    UnitKind::length,    UnitKind::plain,
    UnitKind::plain,     UnitKind::impedance, UnitKind::plain};
// Thirteen. It also sizes the values array in fill, where a missing initializer would become a 0
// that counts as a known figure.
constexpr std::size_t analysisCount = std::size(analysisKeys);

// Low before high and 5 % before 10 %, the order in which runPair lists the window ends.
constexpr std::string_view widthWindowKeys[] = {"width_low_5pct", "width_high_5pct", "width_low_10pct",
                                                "width_high_10pct"};
// Must have as many entries as the width's keys: pairResultKeys binds either array to one
// reference, which needs both to have the same type.
constexpr std::string_view gapWindowKeys[] = {"gap_low_5pct", "gap_high_5pct", "gap_low_10pct",
                                              "gap_high_10pct"};

// In a design, whatever is not width is handled as gap.
bool solvesWidth(const LineKind& line) { return line.solve == PairSolve::width; }

// What a case is: the five fields (start-up values where not given) and the pair's inputs.
struct PairCase {
    DesignValues v;
    double gap = defaultGap;
    double zdiff = defaultZdiff;
    double maskThickness = 0;
    double maskEr = defaultMaskEr;
    // Kept optional because the fallbacks are not constants: without a height above, the strip's
    // own height is used, and an absent Er above is passed on as absent to the solver.
    std::optional<double> heightAbove;
    std::optional<double> erAbove;
};

// The field table is that of the analysis, for a design too, so entry i always belongs to
// fields[i] of one table. A field that was not given keeps the value DesignValues starts with.
PairCase caseOf(const LineKind& line, const FieldEntries& entries) {
    PairCase c;
    const auto& fields = calculatorFields(analysisOf(line.kind));
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (entries[i].given) c.v.*fields[i].value = entries[i].value;
    // An entry's value is read only when it was given, so a given 0 stays 0 and does not turn into
    // the default.
    auto given = [&](int entry) -> std::optional<double> {
        const FieldEntry& e = entries[static_cast<std::size_t>(entry)];
        if (!e.given) return std::nullopt;
        return e.value;
    };
    c.gap = given(gapEntry).value_or(defaultGap);
    c.zdiff = given(zdiffEntry).value_or(defaultZdiff);
    c.maskThickness = given(maskThicknessEntry).value_or(0.0);
    c.maskEr = given(maskErEntry).value_or(defaultMaskEr);
    c.heightAbove = given(heightAboveEntry);
    c.erAbove = given(erAboveEntry);
    return c;
}

// The inner line is a complete single-strip cross-section, which fieldModes and
// pairGeometryRefusal use by itself. In a design, W or S still holds its starting value when this
// is first called.
solver::MicrostripPairGeometry microstripOf(const PairCase& c) {
    return {.line = {.W = c.v.lineWidth,
                     .t = c.v.conductorThickness,
                     .h = c.v.dielectricThickness,
                     .er = c.v.er,
                     .maskThickness = c.maskThickness,
                     .maskEr = c.maskEr},
            .S = c.gap};
}

solver::StriplinePairGeometry striplineOf(const PairCase& c) {
    return {.line = {.W = c.v.lineWidth,
                     .t = c.v.conductorThickness,
                     .h = c.v.dielectricThickness,
                     .hAbove = c.heightAbove.value_or(c.v.dielectricThickness),
                     .er = c.v.er,
                     .erAbove = c.erAbove},
            .S = c.gap};
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// The static modes and the single strip, as one pair of analyses gives them.
struct Modes {
    // The order matters, since fieldModes fills these by position: impedances and Er of the two
    // modes, then of the strip alone.
    double zOdd = 0, zEven = 0, erOdd = 0, erEven = 0, zSingle = 0, erSingle = 0;
};

// The microstrip's Er_eff at f from a static one: Kirschning and Jansen's law, for a strip of
// the pair's width on its board.
double dispersed(const PairCase& c, double erStatic) {
    // The gap does not enter. The coupling is felt only through the static Er of the mode passed
    // in.
    return kirschningJansenDispersion({.erStatic = erStatic,
                                       .er = c.v.er,
                                       .W = c.v.lineWidth,
                                       .h = c.v.dielectricThickness,
                                       .f = c.v.frequency});
}

// The field solver's pair and the strip alone; a refusal's words otherwise.
std::optional<Modes> fieldModes(bool microstrip, const PairCase& c, const solver::PairResult* solvedPair,
                                std::string& why) {
    // On a refusal the result is empty and why holds the words; on success why is left alone. The
    // case must already contain the solved dimension when solvedPair is passed, because the single
    // strip is still solved from it.
    solver::PairResult pair;
    solver::LineResult single;
    if (microstrip) {
        const solver::MicrostripPairGeometry g = microstripOf(c);
        // A design has already solved this pair, so its solution is reused and the figures belong
        // to the very solve that gave the dimension.
        if (solvedPair) {
            pair = *solvedPair;
        } else {
            const auto r = solver::solveMicrostripPair(g);
            // The comma sets why first and then yields the empty optional as the return value.
            if (!r) return why = r.refusal(), std::nullopt;
            pair = *r;
        }
        const auto s = solver::solveMicrostrip(g.line);
        if (!s) return why = s.refusal(), std::nullopt;
        single = *s;
        return Modes{pair.odd.z0,
                     pair.even.z0,
                     dispersed(c, pair.odd.effectiveEr),
                     dispersed(c, pair.even.effectiveEr),
                     single.z0,
                     dispersed(c, single.effectiveEr)};
    }
    const solver::StriplinePairGeometry g = striplineOf(c);
    if (solvedPair) {
        pair = *solvedPair;
    } else {
        const auto r = solver::solveStriplinePair(g);
        if (!r) return why = r.refusal(), std::nullopt;
        pair = *r;
    }
    const auto s = solver::solveStripline(g.line);
    if (!s) return why = s.refusal(), std::nullopt;
    single = *s;
    // The stripline's Er values go out as solved, with no frequency step, unlike the microstrip's.
    return Modes{pair.odd.z0,           pair.even.z0, pair.odd.effectiveEr,
                 pair.even.effectiveEr, single.z0,    single.effectiveEr};
}

// Mask, height above and Er above are not passed on, and the stripline's forms take no frequency
// either. A design calls this for its trial dimensions, and runPair once more for the final
// figures.
CoupledAnalysis formulaAnalysis(bool microstrip, const PairCase& c) {
    const DesignValues& v = c.v;
    if (microstrip)
        return coupledMicrostripAnalysis({.f = v.frequency,
                                          .h = v.dielectricThickness,
                                          .t = v.conductorThickness,
                                          .W = v.lineWidth,
                                          .S = c.gap,
                                          .er = v.er});
    return coupledStriplineAnalysis(
        {.h = v.dielectricThickness, .t = v.conductorThickness, .W = v.lineWidth, .S = c.gap, .er = v.er});
}

// No default label, so a compiler that checks enum switches can point out a new refusal without
// words. The return after the switch covers none.
std::string_view refusalWords(CoupledRefusal refusal) {
    switch (refusal) {
        case CoupledRefusal::badGeometry: return "a width, gap or height the formulas cannot take";
        case CoupledRefusal::badDielectric: return "an Er the formulas cannot take";
        case CoupledRefusal::badFrequency: return "a frequency the formulas cannot take";
        case CoupledRefusal::notFinite: return "the formulas give no finite impedance here";
        case CoupledRefusal::none: break;
    }
    return "";
}

// The analysis's figures into results[first..], from the modes.
void fill(std::vector<CaseFigure>& results, std::size_t first, const Modes& m, double fMHz) {
    // The differential and common impedances and the coupling are derived here for both methods.
    // An odd impedance of 50 ohms gives a Zdiff of 100, an even one of 60 a Zcommon of 30.
    const CoupledLineResult r = coupledResult({.zOdd = m.zOdd,
                                               .zEven = m.zEven,
                                               .erOdd = m.erOdd,
                                               .erEven = m.erEven,
                                               .zSingle = m.zSingle,
                                               .erSingle = m.erSingle});
    // Delay per length is the square root of Er over the speed of light, so an Er of 4 doubles the
    // delay of air. A negative Er gives NaN, which the loop below marks as unknown.
    const double secondsPerMetreOdd = std::sqrt(r.erOdd) / speedOfLight;
    const double secondsPerMetreEven = std::sqrt(r.erEven) / speedOfLight;
    // Same order as analysisKeys, since values are stored by index.
    const double values[analysisCount] = {r.zOdd,
                                          r.zEven,
                                          r.zDiff,
                                          r.zCommon,
                                          r.erOdd,
                                          r.erEven,
                                          r.coupling,
                                          modeWavelength(r.erOdd, fMHz),
                                          modeWavelength(r.erEven, fMHz),
                                          secondsPerMetreOdd,
                                          secondsPerMetreEven,
                                          r.zSingle,
                                          r.erSingle};
    // The results must already be sized and carry their keys and units; only value and known
    // change here.
    for (std::size_t i = 0; i < analysisCount; ++i) {
        results[first + i].value = values[i];
        // An infinity or NaN is stored but not known, which runPair's last check turns into a
        // fault.
        results[first + i].known = std::isfinite(values[i]);
    }
}

// A common form for the solver's ranges and the closed forms', so the code that stores them is
// shared.
struct Window {
    double low = 0, high = 0;
};

}  // namespace

// An analysis has 13 keys. A design has 18: the dimension at 0, the analysis at 1 to 13, the
// windows at 14 to 17. runPair computes its indices from this layout.
std::vector<std::string_view> pairResultKeys(const LineKind& line) {
    std::vector<std::string_view> keys;
    const bool design = isDesignKind(line.kind);
    if (design) keys.push_back(solvesWidth(line) ? "width" : "gap");
    keys.insert(keys.end(), std::begin(analysisKeys), std::end(analysisKeys));
    if (design) {
        const auto& windows = solvesWidth(line) ? widthWindowKeys : gapWindowKeys;
        keys.insert(keys.end(), std::begin(windows), std::end(windows));
    }
    return keys;
}

// The gap is listed even for a design that solves it; the wanted Zdiff is left out for an
// analysis.
std::vector<PairInput> pairInputs(const LineKind& line) {
    std::vector<PairInput> inputs{{"gap", gapEntry, UnitKind::length}};
    if (isDesignKind(line.kind)) inputs.push_back({"zdiff", zdiffEntry, UnitKind::impedance});
    return inputs;
}

// The strip's own cross-section is checked first by the solver's rules, then the gap, which those
// rules do not see, against the height.
std::optional<std::string> pairGeometryRefusal(const LineKind& line, const FieldEntries& entries) {
    PairCase c = caseOf(line, entries);
    // The dimension a design looks for: any value in proportion stands in for it.
    if (line.solve == PairSolve::width) c.v.lineWidth = c.v.dielectricThickness;
    // The ratio below is then 1, so the gap test cannot refuse a design for the dimension it has
    // yet to find.
    if (line.solve == PairSolve::gap) c.gap = c.v.dielectricThickness;
    const bool microstrip = isMicrostripKind(line.kind);
    const std::string why = microstrip ? solver::microstripGeometryRefusal(microstripOf(c).line)
                                       : solver::striplineGeometryRefusal(striplineOf(c).line);
    if (!why.empty()) return why;
    const double ratio = c.gap / c.v.dielectricThickness;
    // Written as a negated "inside" so that a NaN ratio, as from 0 / 0, is refused too. A gap of
    // 0.1 over a height of 0.004 is 25 and passes.
    if (!(ratio >= 1e-4 && ratio <= 1e4))
        return std::string("the gap must lie between 1e-4 and 1e4 times the height");
    return std::nullopt;
}

// First the inputs and empty result slots are laid out, then a design finds its dimension, then
// the analysis fills the figures. An early return leaves the slots not yet reached marked unknown,
// with their keys and units in place.
void runPair(const LineKind& line, Method method, const FieldEntries& entries, CaseResult& result) {
    PairCase c = caseOf(line, entries);
    const bool microstrip = isMicrostripKind(line.kind);
    const bool design = isDesignKind(line.kind);
    result.pair = true;
    CaseRecord& record = result.record;
    const auto& fields = calculatorFields(analysisOf(line.kind));
    // For a design of the gap this is a starting value, replaced once the gap is found.
    result.pairInputs[0] = {"gap", UnitKind::length, c.gap, true, {}};
    result.pairInputs[1] =
        design ? CaseFigure{"target_zdiff", UnitKind::impedance, c.zdiff, true, {}} : CaseFigure{};
    const auto geometry = geometryInputs(line.kind);
    // Paired with geometryInputs by index. The fallbacks show what an omitted input amounts to:
    // the height below and the board's own Er.
    const double geometryValues[] = {
        microstrip ? c.maskThickness : c.heightAbove.value_or(c.v.dielectricThickness),
        microstrip ? c.maskEr : c.erAbove.value_or(c.v.er)};
    // With the closed forms these slots are blanked, as the values play no part there.
    for (std::size_t k = 0; k < result.geometry.size(); ++k)
        result.geometry[k] = method == Method::field && k < geometry.size()
                                 ? CaseFigure{geometry[k].key, geometry[k].unit, geometryValues[k], true, {}}
                                 : CaseFigure{};

    const std::vector<std::string_view> keys = pairResultKeys(line);
    record.results.resize(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        UnitKind unit = UnitKind::length;  // the solved dimension and the windows
        // For a design's i = 0 this wraps to a huge index, which the next condition keeps from
        // being used. At i = 1 it is 0 (zodd), at i = 13 it is 12 (effective_er); from 14 on the
        // unit stays a length.
        const std::size_t a = design ? i - 1 : i;
        if (!(design && (i == 0 || i > analysisCount))) unit = analysisUnits[a];
        record.results[i] = {keys[i], unit, 0.0, false, {}};
    }
    record.warning = WarningId::none;
    const std::size_t first = design ? 1 : 0;

    // Run late on purpose: after a design the inputs must show the solved width, not the starting
    // one. A failed design shows the starting one.
    const auto finishInputs = [&] {
        for (std::size_t i = 0; i < fields.size(); ++i)
            record.inputs[i] = {fields[i].key, fields[i].unit, c.v.*fields[i].value, true, {}};
    };
    // Figures already stored stay in the record; the warning id and text replace earlier ones.
    const auto fault = [&](const std::string& why) {
        finishInputs();
        record.warning = WarningId::modelFault;
        result.warningText = why;
    };

    // Filled only by a field-method design; otherwise fieldModes gets a null pointer and solves
    // the pair itself.
    std::optional<solver::PairResult> solvedPair;
    if (design) {
        const bool width = solvesWidth(line);
        const char* dimension = width ? "width" : "gap";
        const double h = c.v.dielectricThickness;
        double value = 0;
        Window w5, w10;
        // Doubles as the failure flag: both methods leave it empty on success, and the check after
        // them reads nothing else.
        std::string why;
        if (method == Method::field) {
            const solver::PairDimension which =
                width ? solver::PairDimension::width : solver::PairDimension::gap;
            // The design, then its two windows, on either structure's solver.
            const auto solve = [&](const auto& g, const auto& designPair, const auto& pairRange) {
                // The ranges start from the finished design, so they are asked for after it. The
                // design counts only if both are found; value and solvedPair are set after the
                // last refusal has been ruled out.
                const auto d = designPair(g, c.zdiff, which);
                if (!d) {
                    why = d.refusal();
                    return;
                }
                const auto r5 = pairRange(g, c.zdiff, which, 0.05, *d);
                const auto r10 = pairRange(g, c.zdiff, which, 0.10, *d);
                if (!r5 || !r10) {
                    why = r5 ? r10.refusal() : r5.refusal();
                    return;
                }
                value = d->value;
                solvedPair = d->pair;
                w5 = {r5->low, r5->high};
                w10 = {r10->low, r10->high};
            };
            if (microstrip)
                solve(
                    microstripOf(c), [](const auto&... a) { return solver::designMicrostripPair(a...); },
                    [](const auto&... a) { return solver::microstripPairRange(a...); });
            else
                solve(
                    striplineOf(c), [](const auto&... a) { return solver::designStriplinePair(a...); },
                    [](const auto&... a) { return solver::striplinePairRange(a...); });
        } else {
            // Zdiff as a function of the one unknown. Each trial works on a copy, so the case
            // itself stays untouched, and a trial the formulas refuse yields no value. The stated
            // range is not checked here but on the final analysis.
            const ZdiffOf zdiffOf = [&](double x) -> std::optional<double> {
                PairCase at = c;
                (width ? at.v.lineWidth : at.gap) = x;
                const CoupledAnalysis a = formulaAnalysis(microstrip, at);
                if (!a) return std::nullopt;
                return a.result.zDiff;
            };
            const CoupledDesign d =
                designCoupled(zdiffOf, {.target = c.zdiff,
                                        .dimension = width ? CoupledDimension::width : CoupledDimension::gap,
                                        .h = h});
            if (d) {
                value = d.value;
                w5 = {d.within5.low, d.within5.high};
                // In these two cases the search also reports the lowest and highest Zdiff it could
                // reach, so the message can quote them.
                w10 = {d.within10.low, d.within10.high};
            } else if (d.failure == CoupledDesignFailure::targetTooHigh ||
                       d.failure == CoupledDesignFailure::targetTooLow) {
                why = "the closed forms' Zdiff there runs from " + number(d.reachLow) + " to " +
                      number(d.reachHigh) + " ohms";
            } else {
                why = "the closed forms cannot be evaluated over that range";
            }
        }
        // One warning id serves every failed design, including a target that is too low; the text
        // tells them apart. For h = 0.004 the closed forms' message gives the limits as 4e-06 to
        // 0.4 in.
        if (!why.empty()) {
            finishInputs();
            result.unreachable = true;
            record.warning = WarningId::z0TooHigh;
            result.warningText = "--zdiff " + number(c.zdiff) + ": ";
            if (method == Method::field)
                result.warningText += "the field solver: " + why + " (inches: from 0.001 h to 100 h)";
            else
                result.warningText += std::string("no ") + dimension + " from 0.001 h to 100 h (" +
                                      number(0.001 * h) + " to " + number(100 * h) + " in) reaches it; " +
                                      why;
            return;
        }
        (width ? c.v.lineWidth : c.gap) = value;
        // The solved value is in the case by now, so this shows a solved gap and leaves a given
        // one as it was.
        result.pairInputs[0].value = c.gap;
        record.results[0] = {dimension, UnitKind::length, value, true, {}};
        // With first = 1 and 13 analysis figures, the ends land at 14 to 17, matching the window
        // keys.
        const double ends[] = {w5.low, w5.high, w10.low, w10.high};
        for (std::size_t k = 0; k < 4; ++k)
            record.results[first + analysisCount + k] = {
                keys[first + analysisCount + k], UnitKind::length, ends[k], true, {}};
    }
    finishInputs();

    if (method == Method::field) {
        std::string why;
        const std::optional<Modes> m = fieldModes(microstrip, c, solvedPair ? &*solvedPair : nullptr, why);
        if (!m) return fault("the field solver: " + why);
        fill(record.results, first, *m, c.v.frequency);
    } else {
        // After a design this evaluates the forms again at the solved dimension, as the search
        // hands back no modes.
        const CoupledAnalysis a = formulaAnalysis(microstrip, c);
        if (!a)
            return fault(std::string("the coupled closed forms: ") + std::string(refusalWords(a.refusal)));
        const CoupledLineResult& r = a.result;
        fill(record.results, first,
             {.zOdd = r.zOdd,
              .zEven = r.zEven,
              .erOdd = r.erOdd,
              .erEven = r.erEven,
              .zSingle = r.zSingle,
              .erSingle = r.erSingle},
             c.v.frequency);
        // The figures are kept; this is a caution, not a failure. The last check can still replace
        // it with a fault.
        if (!a.withinStatedRange) {
            record.warning = WarningId::inaccurate;
            result.warningText =
                microstrip ? "outside the closed forms' stated range (W/h and S/h 0.1-10, Er up to 18, f h "
                             "up to 15 GHz mm); --method field solves the cross-section"
                           : "outside the closed forms' stated range (copper up to a tenth of the plane "
                             "spacing, a gap of at least 5 times the copper); --method field solves the "
                             "cross-section";
        }
    }
    // For a design this covers the dimension and window ends as well. One unknown figure is enough
    // to mark the whole case as a fault.
    for (const CaseFigure& figure : record.results)
        if (!figure.known) return fault("no finite figure for this pair");
}

}  // namespace korvat
