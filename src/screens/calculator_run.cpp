/*
 * Holds the state of one calculator session and turns field input into figures without needing a
 * screen. Typed text is settled by the field's rules and shown, and the number stored is read back
 * from that text, so the row and the value agree. The function in the kind's table then updates
 * the values and results together, and records, result lines, warnings and the report image are
 * read from that state. Storing alone does not refresh the figures: after setValue or leaveField,
 * call recalculate before reading results.
 */
#include "screens/calculator_run.h"

#include <cmath>

#include "core/number_text.h"
#include "core/trap.h"
#include "core/units.h"
#include "platform/console.h"
#include "report/report.h"
#include "screens/calculator_table.h"
#include "screens/field_rules.h"
#include "screens/results_view.h"
#include "ui/field_editor.h"
#include "ui/screen_frame.h"

namespace korvat {

namespace {

std::array<FieldInfo, calculatorFieldCount> fieldInfoOf(const Calculator& calculator) {
    std::array<FieldInfo, calculatorFieldCount> info{};
    for (std::size_t i = 0; i < info.size(); ++i) {
        const Field& field = calculator.fields[i];
        info[i] = {field.value, field.decimals, field.label, field.key, field.unit};
    }
    return info;
}

// The index is cast and used unchecked, so callers must pass 0 to 4.
const Field& fieldOf(CalculatorKind kind, int index) {
    return calculatorOf(kind).fields[static_cast<std::size_t>(index)];
}

// The none entry has to stay first, because warningIdentity falls back to identities[0].
constexpr WarningIdentity identities[] = {
    {WarningId::none, 0, "", ""},
    {WarningId::thickStrip, 100, "thick-strip",
     "Results may be innaccurate due to the values chosen for the dielectric and/or conductor "
     "thickness."},
    {WarningId::inaccurate, 102, "inaccurate",
     "Results may be innaccurate due to the values chosen for the width and/or thicknesses"},
    {WarningId::z0TooHigh, 103, "z0-too-high", "Specified Z0 is Too High"},
    {WarningId::modelFault, 104, "model-fault",
     "The model cannot compute this line: a step of its formulas fails for these values"},
    {WarningId::outsideAccuracy, 105, "outside-accuracy",
     "The closed form is more than 1 % off the field solver here; --method field solves the "
     "cross-section"},
};

// What a result line's quantity is, as a record names it; the centimetre lines are none (they
// show the line above, or the width, in another unit).
struct ResultKey {
    std::string_view key;
    UnitKind unit;
};
std::optional<ResultKey> resultKeyOf(ResultQuantity quantity) {
    switch (quantity) {
        case ResultQuantity::z0: return ResultKey{"z0", UnitKind::impedance};
        case ResultQuantity::effectiveEr: return ResultKey{"effective_er", UnitKind::plain};
        case ResultQuantity::wavelength: return ResultKey{"wavelength", UnitKind::length};
        case ResultQuantity::lineWidth: return ResultKey{"width", UnitKind::length};
        case ResultQuantity::widthCentimetres:
        case ResultQuantity::centimetresOfLineAbove: return std::nullopt;
    }
    return std::nullopt;
}

// Z0 and width are read from the design values whether they are typed or calculated; the other two
// exist only in the results. The 0.0 for centimetre lines does not reach a record, since record
// skips quantities without a key first.
double resultValue(ResultQuantity quantity, const DesignValues& v, const ScreenResults& r) {
    switch (quantity) {
        case ResultQuantity::z0: return v.z0;
        case ResultQuantity::effectiveEr: return r.effectiveEr;
        case ResultQuantity::wavelength: return r.wavelength;
        case ResultQuantity::lineWidth: return v.lineWidth;
        case ResultQuantity::widthCentimetres:
        case ResultQuantity::centimetresOfLineAbove: break;
    }
    return 0.0;
}

}  // namespace

std::span<const WarningIdentity> warningIdentities() { return identities; }

const WarningIdentity& warningIdentity(WarningId id) {
    for (const WarningIdentity& identity : identities)
        if (identity.id == id) return identity;
    return identities[0];
}

const Calculator& calculatorOf(CalculatorKind kind) {
    switch (kind) {
        case CalculatorKind::analyzeMicrostrip: return analyzeMicrostrip;
        case CalculatorKind::designMicrostrip: return designMicrostrip;
        case CalculatorKind::analyzeStripline: return analyzeStripline;
        case CalculatorKind::designStripline: return designStripline;
    }
    return analyzeMicrostrip;
}

std::string_view calculatorTitle(CalculatorKind kind) { return calculatorOf(kind).title; }

const std::array<FieldInfo, calculatorFieldCount>& calculatorFields(CalculatorKind kind) {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. The order must match CalculatorKind, whose number is the index: designStripline
    // is 3, the last entry.
    static const std::array<std::array<FieldInfo, calculatorFieldCount>, 4> all = {
        fieldInfoOf(analyzeMicrostrip), fieldInfoOf(designMicrostrip), fieldInfoOf(analyzeStripline),
        fieldInfoOf(designStripline)};
    return all[static_cast<std::size_t>(kind)];
}

CalculatorRun::CalculatorRun(CalculatorKind kind, const DesignValues& values) : kind_(kind), values_(values) {
    for (int index = 0; index < calculatorFieldCount; ++index) {
        const Field& field = fieldOf(kind, index);
        const auto at = static_cast<std::size_t>(index);
        // Where the entry rule yields a text, that text becomes the row's text. Otherwise
        // shownKnown_ stays false and fieldText works it out from the value. left_ is not set
        // here, so entry labels still show.
        if (std::optional<std::string> text = applyEntryRule(field, values_.*field.value)) {
            shown_[at] = std::move(*text);
            shownKnown_[at] = true;
        }
    }
    recalculate();
}

void CalculatorRun::enter(int index, std::string_view typed) {
    const Field& field = fieldOf(kind_, index);
    const std::string textBeforeEdit = textToEdit(index);
    // The characters go through the same editor class as on the screen, without drawing, so its
    // width limit and its idea of "changed" apply here too.
    FieldEditor editor(fieldRow(index), editFirstColumn(field), editLastColumn(field), textBeforeEdit);
    for (char c : typed) {
        // Made unsigned before the comparison: where char is signed, a byte such as 0xE9 would be
        // -23 and be skipped as a control character instead of counting as 233.
        const auto code = static_cast<std::uint8_t>(c);
        if (code >= ' ') editor.handle(Key::character(code));
    }
    leaveField(index, editor.text(), editor.changed(), textBeforeEdit);
    recalculate();
}

void CalculatorRun::enterValue(int index, double value) {
    const Field& field = fieldOf(kind_, index);
    const auto at = static_cast<std::size_t>(index);
    left_[at] = true;
    shownKnown_[at] = true;
    shown_[at] = settledFieldText(field, value);
    // The number is read back from the settled text, not taken from the argument: with four
    // decimals 0.12345678 is stored as 0.1235.
    step([&] { values_.*field.value = textToNumber(shown_[at]); });
    recalculate();
}

void CalculatorRun::setValue(int index, double value) {
    const auto at = static_cast<std::size_t>(index);
    values_.*fieldOf(kind_, index).value = value;
    left_[at] = true;
    // Drops the cached row text, so that fieldText rebuilds it from the new value.
    shownKnown_[at] = false;
}

void CalculatorRun::leaveAsItIs(int index) {
    // The empty text is ignored because changed is false; the field keeps its value.
    leaveField(index, {}, false);
    recalculate();
}

void CalculatorRun::record(CaseRecord& into, bool shownTexts) const {
    const Calculator& calculator = calculatorOf(kind_);
    for (int index = 0; index < calculatorFieldCount; ++index) {
        const Field& field = fieldOf(kind_, index);
        CaseFigure& figure = into.inputs[static_cast<std::size_t>(index)];
        figure.key = field.key;
        figure.unit = field.unit;
        figure.value = values_.*field.value;
        figure.known = true;
        if (shownTexts) figure.shown = fieldText(index);
    }
    const bool hidden = resultsHidden();
    // After a model fault the figures are left from an earlier pass, so they must not be marked
    // known even when the warning does not hide them.
    const bool computed = results_.cause != WarningId::modelFault;
    std::vector<ShownResult> lines;
    if (shownTexts) lines = resultLines();
    std::size_t count = 0;
    for (std::size_t i = 0; i < calculator.results.lines.size(); ++i) {
        const ResultQuantity quantity = calculator.results.lines[i].quantity;
        const std::optional<ResultKey> key = resultKeyOf(quantity);
        if (!key) continue;
        if (into.results.size() <= count) into.results.emplace_back();
        CaseFigure& figure = into.results[count++];
        figure.key = key->key;
        figure.unit = key->unit;
        figure.value = resultValue(quantity, values_, results_);
        figure.known = !hidden && computed && std::isfinite(figure.value);
        if (shownTexts) figure.shown = std::move(lines[i].text);
    }
    // Cuts off entries left over when the record last held a case with more results.
    into.results.resize(count);
    into.warning = results_.cause;
}

std::string CalculatorRun::textToEdit(int index) const {
    const Field& field = fieldOf(kind_, index);
    return displayText(values_.*field.value, field.decimals);
}

void CalculatorRun::leaveField(int index, std::string text, bool changed) {
    // Works out the starting text from the present value, so the value must not have changed since
    // the editor opened.
    leaveField(index, std::move(text), changed, textToEdit(index));
}

void CalculatorRun::leaveField(int index, std::string text, bool changed, const std::string& textBeforeEdit) {
    const Field& field = fieldOf(kind_, index);
    const auto at = static_cast<std::size_t>(index);
    left_[at] = true;
    // A field left as it was keeps its value: the editor may have shown its text cut to the
    // editor's width, and re-reading that would store a different number.
    shownKnown_[at] = true;
    if (!changed) {
        shown_[at] = textBeforeEdit;
        return;
    }
    // A length or frequency typed with a unit (1.6mm, 10GHz) is first put in the field's unit.
    text = settledTypedText(field, withUnitConverted(text, field.unit), textBeforeEdit);
    // The row shows the settled text, not the keys typed: a 0 typed for Er becomes 0.000001 both
    // here and in the value stored next.
    shown_[at] = text;
    step([&] { values_.*field.value = textToNumber(text); });
}

// results_ is passed on as the last pass left it, not reset, because widthCheck must survive a
// pass whose division fails.
void CalculatorRun::recalculate() { calculatorOf(kind_).recalculate(values_, results_); }

// Although const, this may fill the cache, so threads sharing one run need their own locking. The
// reference shows later changes to the field's text.
const std::string& CalculatorRun::fieldText(int index) const {
    const auto at = static_cast<std::size_t>(index);
    if (!shownKnown_[at]) {
        shown_[at] = textToEdit(index);
        shownKnown_[at] = true;
    }
    return shown_[at];
}

std::string_view CalculatorRun::fieldLabel(int index) const {
    const Field& field = fieldOf(kind_, index);
    // Leaving a field counts even when nothing was typed, and so does setValue; from then on the
    // resting label is used.
    const bool atEntry = !left_[static_cast<std::size_t>(index)] && !field.labelAtEntry.empty();
    return atEntry ? field.labelAtEntry : field.label;
}

int CalculatorRun::lastImageRow() const {
    // The korvat:: prefix is needed here: inside the class the plain name finds this member, which
    // takes no arguments.
    return korvat::lastImageRow(calculatorOf(kind_), results_.warning);
}

std::vector<ShownResult> CalculatorRun::resultLines() const {
    return shownResults(calculatorOf(kind_).results, values_, results_);
}

std::vector<std::string_view> CalculatorRun::warningLines() const {
    return shownWarning(calculatorOf(kind_).results, results_.warning);
}

bool CalculatorRun::resultsHidden() const {
    return korvat::resultsHidden(calculatorOf(kind_).results, results_.warning);
}

std::vector<std::string> CalculatorRun::reportImage() const {
    const Calculator& calculator = calculatorOf(kind_);
    // A console of its own keeps the user's screen untouched. Title, fields and results are drawn
    // by the same functions as on the screen, but with no help text and no key legend, and then
    // read back as rows up to lastImageRow.
    Console console;
    console.setColour(palette::normalText);
    console.cls();
    showTitleAndHelpBox(console, help::none, calculator.title);
    for (int index = 0; index < calculatorFieldCount; ++index)
        drawFieldRow(console, index, fieldOf(kind_, index), fieldLabel(index), fieldText(index));
    showResults(console, calculator.results, values_, results_);
    return korvat::reportImage(console, lastImageRow());
}

}  // namespace korvat
