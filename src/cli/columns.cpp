/*
 * Turns a case's record into the figures the command line prints. One table gives keys their
 * dimension, meaning and accepted lower bound, another gives the length units their factor from
 * inches. The ColumnTable constructor draws on both through printedUnit to lay out the columns in
 * output order, storing a source and an index with each. figuresOf later follows these to fetch
 * and convert the values, so a table fits only results made for the same line kind, solve and
 * method.
 */
#include "cli/columns.h"

#include <charconv>
#include <cmath>

#include "core/shared_values.h"
#include "models/line_basics.h"

namespace korvat {

namespace {

// Excludes 0 itself, since outOfBound compares with > when included is false.
constexpr Bound positive{0.0, false};

// quantityOf searches this from the top and stops at the first match, so a second entry with the
// same key would never be found. An entry without a bound makes outOfBound accept whatever value
// it is given.
constexpr Quantity quantities[] = {
    {"width", Dimension::length, "the width of the strip", positive},
    {"z0", Dimension::impedance, "the wanted impedance", positive},
    // Below 1 a line would be faster than light.
    {"er", Dimension::plain, "the board's dielectric constant", Bound{1.0, true}},
    {"height", Dimension::length, "dielectric thickness", positive},
    {"thickness", Dimension::length, "conductor thickness", positive},
    {"freq", Dimension::frequency, "operating frequency", positive},
    // The field method's own inputs. A mask of 0 is none.
    {"mask_thickness", Dimension::length, "soldermask thickness over the strip and the board",
     Bound{0.0, true}},
    {"mask_er", Dimension::plain, "the soldermask's dielectric constant", Bound{1.0, true}},
    {"height_above", Dimension::length, "from the strip's top face to the upper plane", positive},
    {"er_above", Dimension::plain, "the dielectric constant above the strip", Bound{1.0, true}},
    // The differential pairs'.
    {"gap", Dimension::length, "the gap between the strips' facing edges", positive},
    {"zdiff", Dimension::impedance, "the wanted differential impedance, 2 Zodd", positive},
    {"target_zdiff", Dimension::impedance, "the wanted differential impedance (--zdiff)", std::nullopt},
    {"zodd", Dimension::impedance, "one strip's impedance in the odd mode", std::nullopt},
    {"zeven", Dimension::impedance, "one strip's impedance in the even mode", std::nullopt},
    {"zcommon", Dimension::impedance, "the common-mode impedance, Zeven / 2", std::nullopt},
    {"effective_er_odd", Dimension::plain, "the odd mode's effective dielectric constant", std::nullopt},
    {"effective_er_even", Dimension::plain, "the even mode's effective dielectric constant", std::nullopt},
    {"coupling", Dimension::plain, "(Zeven - Zodd) / (Zeven + Zodd)", std::nullopt},
    {"wavelength_odd", Dimension::length, "the odd mode's wavelength", std::nullopt},
    {"wavelength_even", Dimension::length, "the even mode's wavelength", std::nullopt},
    {"delay_odd", Dimension::delayPerLength, "sqrt(Er eff odd) / c", std::nullopt},
    {"delay_even", Dimension::delayPerLength, "sqrt(Er eff even) / c", std::nullopt},
    {"width_low_5pct", Dimension::length, "the narrowest width within 5 % of the Zdiff", std::nullopt},
    {"width_high_5pct", Dimension::length, "the widest width within 5 % of the Zdiff", std::nullopt},
    {"width_low_10pct", Dimension::length, "the narrowest width within 10 % of the Zdiff", std::nullopt},
    {"width_high_10pct", Dimension::length, "the widest width within 10 % of the Zdiff", std::nullopt},
    {"gap_low_5pct", Dimension::length, "the narrowest gap within 5 % of the Zdiff", std::nullopt},
    {"gap_high_5pct", Dimension::length, "the widest gap within 5 % of the Zdiff", std::nullopt},
    {"gap_low_10pct", Dimension::length, "the narrowest gap within 10 % of the Zdiff", std::nullopt},
    {"gap_high_10pct", Dimension::length, "the widest gap within 10 % of the Zdiff", std::nullopt},
    {"effective_er", Dimension::plain, "the effective dielectric constant", std::nullopt},
    {"wavelength", Dimension::length, "the wavelength on the line", std::nullopt},
    {"delay", Dimension::delayPerLength, "sqrt(Er eff) / c", std::nullopt},
    {"inductance", Dimension::inductancePerLength, "Z0 sqrt(Er eff) / c", std::nullopt},
    {"capacitance", Dimension::capacitancePerLength, "sqrt(Er eff) / (Z0 c)", std::nullopt},
};

// The order is shared with the derived array in figuresOf: a position in this list becomes the
// column's index, which figuresOf then uses on that array. Reordering one alone would print one
// figure under another's name.
constexpr std::string_view derivedKeys[] = {"delay", "inductance", "capacitance"};

struct LengthUnitInfo {
    LengthUnit unit;
    std::string_view name;
    // How many of the unit make one inch, so a length held in inches is multiplied by it: 0.5 in
    // becomes 12.7 mm.
    double perInch;
};
// Inches stay first, because infoOf falls back on the first entry.
constexpr LengthUnitInfo lengthUnits[] = {
    {LengthUnit::in, "in", 1.0},
    {LengthUnit::mil, "mil", milsPerInch},
    {LengthUnit::mm, "mm", millimetresPerInch},
    {LengthUnit::um, "um", micrometresPerInch},
};

const LengthUnitInfo& infoOf(LengthUnit unit) {
    for (const LengthUnitInfo& info : lengthUnits)
        if (info.unit == unit) return info;
    // Reached only by a value outside the enumeration, as each of its four units has an entry.
    return lengthUnits[0];
}

// The separator chooses the form: '_' gives a column name such as "ps_per_mm", '/' gives the text
// "ps/mm".
std::string perLength(std::string_view prefix, const LengthUnitInfo& info, char separator) {
    return std::string(prefix) + separator + (separator == '_' ? "per_" : "") + std::string(info.name);
}

}  // namespace

// Rounds by way of text: scientific notation with 14 digits after the point has 15 in all.
// 0.0045000000000000005 is written as 4.50000000000000e-03 and read back as 0.0045.
double fifteenDigits(double value) {
    char text[40];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14).ptr;
    // from_chars leaves its target alone when it cannot convert, so the unrounded value is then
    // what comes back.
    double rounded = value;
    std::from_chars(text, end, rounded);
    return rounded;
}

// The match is exact, case included: "mm" is found, "MM" is not.
std::optional<LengthUnit> lengthUnitNamed(std::string_view name) {
    for (const LengthUnitInfo& info : lengthUnits)
        if (info.name == name) return info.unit;
    return std::nullopt;
}

const Quantity& quantityOf(std::string_view key) {
    for (const Quantity& quantity : quantities)
        if (quantity.key == key) return quantity;
    // An unknown key yields a quantity with no unit and no bound. It is static so that the
    // returned reference stays valid after the call.
    static const Quantity unknown{"", Dimension::plain, "", std::nullopt};
    return unknown;
}

std::optional<std::string> outOfBound(const Quantity& quantity, double value) {
    if (!quantity.bound) return std::nullopt;
    const Bound& bound = *quantity.bound;
    // A NaN fails both comparisons and is therefore refused, whichever kind of bound applies.
    const bool within = bound.included ? value >= bound.lowest : value > bound.lowest;
    if (within) return std::nullopt;
    char lowest[32];
    // Without a format, to_chars writes the shortest text that reads back the same, so a bound of
    // 1.0 appears as "1".
    const auto end = std::to_chars(lowest, lowest + sizeof lowest, bound.lowest).ptr;
    return std::string(bound.included ? "at least " : "more than ") + std::string(lowest, end);
}

PrintedUnit printedUnit(Dimension dimension, LengthUnit lengths) {
    const LengthUnitInfo& info = infoOf(lengths);
    // For mm this is 25.4 / 1000 / 25.4 = 0.001, for inches 0.0254.
    const double metresPer = millimetresPerInch / 1000.0 / info.perInch;  // metres per length unit
    switch (dimension) {
        case Dimension::plain: return {"", "", 1.0};
        // Lengths are held in inches, so the factor is simply the number of units in an inch.
        case Dimension::length: return {std::string(info.name), std::string(info.name), info.perInch};
        case Dimension::frequency: return {"mhz", "MHz", 1.0};
        case Dimension::impedance: return {"ohm", "ohm", 1.0};
        case Dimension::delayPerLength:
            // From s/m to ps per unit: 5e-9 s/m in mm is 5e-9 * 1e12 * 0.001 = 5 ps/mm.
            return {perLength("ps", info, '_'), perLength("ps", info, '/'), 1e12 * metresPer};
        case Dimension::inductancePerLength:
            return {perLength("nh", info, '_'), perLength("nH", info, '/'), 1e9 * metresPer};
        case Dimension::capacitancePerLength:
            return {perLength("pf", info, '_'), perLength("pF", info, '/'), 1e12 * metresPer};
    }
    return {"", "", 1.0};
}

ColumnTable::ColumnTable(const LineKind& line, LengthUnit lengths, Method method) : method_(method) {
    // Appends one column. The key is kept as a view, so the characters it points at must outlive
    // the table.
    auto add = [&](std::string_view key, Column::Source source, std::size_t index) {
        const PrintedUnit unit = printedUnit(quantityOf(key).dimension, lengths);
        std::string name(key);
        // A plain number has no unit and keeps the bare key, "er"; a width in mm becomes
        // "width_mm".
        if (!unit.column.empty()) name += "_" + unit.column;
        columns_.push_back({std::move(name), key, unit.text, unit.factor, source, index});
    };
    const CalculatorKind kind = line.kind;
    if (line.pair) {
        // The analysis's five fields with the gap after the width (a design's solved dimension
        // is a result instead), the wanted Zdiff, the field method's geometry, the results; the
        // per-mode delays stand for the figures per length.
        const auto& fields = calculatorFields(analysisOf(kind));
        // The width is taken to be field 0. With the width solved, the first round adds the gap
        // alone; with the gap solved, the width alone; otherwise both. The index i still counts
        // skipped fields, so the later columns keep pointing at their own inputs.
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (!(i == 0 && line.solve == PairSolve::width)) add(fields[i].key, Column::Source::input, i);
            if (i == 0 && line.solve != PairSolve::gap) add("gap", Column::Source::pairInput, 0);
        }
        // The wanted Zdiff (--zdiff) under a name of its own: zdiff is the line's, 2 Zodd.
        if (isDesignKind(kind)) add("target_zdiff", Column::Source::pairInput, 1);
        if (method == Method::field) {
            const auto geometry = geometryInputs(kind);
            for (std::size_t k = 0; k < geometry.size(); ++k)
                add(geometry[k].key, Column::Source::geometry, k);
        }
        const std::vector<std::string_view> results = resultKeys(line, method);
        for (std::size_t i = 0; i < results.size(); ++i) add(results[i], Column::Source::result, i);
        // Leaves the Z0 and Er positions unset, so figuresOf derives nothing for a pair.
        return;
    }
    const auto& fields = calculatorFields(kind);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        add(fields[i].key, Column::Source::input, i);
        // Remembers where Z0 is an input; below, z0Result_ does the same where it is a result.
        if (fields[i].key == "z0") z0Input_ = i;
        if (fields[i].key == "er") erInput_ = i;
    }
    if (method == Method::field) {
        const auto geometry = geometryInputs(kind);
        for (std::size_t k = 0; k < geometry.size(); ++k) add(geometry[k].key, Column::Source::geometry, k);
    }
    // Which results there are depends on the method, not on the values.
    const std::vector<std::string_view> results = resultKeys(line, method);
    for (std::size_t i = 0; i < results.size(); ++i) {
        add(results[i], Column::Source::result, i);
        if (results[i] == "z0") z0Result_ = i;
        if (results[i] == "effective_er") effectiveErResult_ = i;
    }
    // The figures per length follow from a Z0; a calculator without one has none.
    if (z0Input_ || z0Result_)
        for (std::size_t i = 0; i < std::size(derivedKeys); ++i)
            add(derivedKeys[i], Column::Source::derived, i);
}

// Settles Z0 and Er for the derived figures first, then fills the columns one by one according to
// their source.
void ColumnTable::figuresOf(const CaseResult& result, Figures& figures) const {
    const CaseRecord& record = result.record;
    auto known = [](const CaseFigure& figure) -> std::optional<double> {
        if (!figure.known) return std::nullopt;
        return figure.value;
    };
    std::optional<double> z0, er;
    // A computed Z0 takes precedence over one given as input, and likewise the effective Er over
    // the board's own.
    if (z0Result_) z0 = known(record.results[*z0Result_]);
    else if (z0Input_) z0 = known(record.inputs[*z0Input_]);
    if (effectiveErResult_) er = known(record.results[*effectiveErResult_]);
    else if (erInput_) er = known(record.inputs[*erInput_]);
    // A design's wanted Z0 stands for the line's only where its width could be found.
    const bool lineKnown = record.results.empty() || record.results.front().known;
    if (!lineKnown) z0 = er = std::nullopt;
    const line_basics::PerLengthFigures perMetre = line_basics::perLengthFigures(z0, er);
    const std::optional<double> derived[] = {perMetre.delay, perMetre.inductance, perMetre.capacitance};
    // The caller's vector can be reused from case to case: each slot is overwritten below, with
    // nothing where a figure is unknown.
    figures.resize(columns_.size());
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const Column& column = columns_[c];
        std::optional<double> value;
        switch (column.source) {
            case Column::Source::input:
                value = known(record.inputs[column.index]);
                // Rounded only when a conversion took place; with a factor of 1 the input is shown
                // exactly as held.
                if (value && column.factor != 1.0) value = fifteenDigits(*value * column.factor);
                break;
            case Column::Source::pairInput:
                value = known(result.pairInputs[column.index]);
                if (value && column.factor != 1.0) value = fifteenDigits(*value * column.factor);
                break;
            case Column::Source::geometry:
                value = known(result.geometry[column.index]);
                if (value && column.factor != 1.0) value = fifteenDigits(*value * column.factor);
                break;
            case Column::Source::result:
                value = known(record.results[column.index]);
                // Results are scaled but not rounded here, unlike the inputs.
                if (value) value = *value * column.factor;
                break;
            case Column::Source::derived:
                value = derived[column.index];
                if (value) value = *value * column.factor;
                break;
        }
        // An infinity or a NaN counts as unknown, so neither reaches the forms as a number.
        if (value && !std::isfinite(*value)) value.reset();
        figures[c] = value;
    }
}

}  // namespace korvat
