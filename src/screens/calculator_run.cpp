#include "screens/calculator_run.h"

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

namespace {

std::array<FieldInfo, calculatorFieldCount> fieldInfoOf(const Calculator& calculator) {
    std::array<FieldInfo, calculatorFieldCount> info{};
    for (std::size_t i = 0; i < info.size(); ++i) {
        const Field& field = calculator.fields[i];
        info[i] = {field.value, field.decimals, field.label};
    }
    return info;
}

const Field& fieldOf(CalculatorKind kind, int index) {
    return calculatorOf(kind).fields[static_cast<std::size_t>(index)];
}

}  // namespace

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
    static const std::array<std::array<FieldInfo, calculatorFieldCount>, 4> all = {
        fieldInfoOf(analyzeMicrostrip), fieldInfoOf(designMicrostrip),
        fieldInfoOf(analyzeStripline), fieldInfoOf(designStripline)};
    return all[static_cast<std::size_t>(kind)];
}

CalculatorRun::CalculatorRun(CalculatorKind kind, const DesignValues& values)
    : kind_(kind), values_(values) {
    for (int index = 0; index < calculatorFieldCount; ++index) {
        const Field& field = fieldOf(kind, index);
        const auto at = static_cast<std::size_t>(index);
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
    FieldEditor editor(fieldRow(index), editFirstColumn(field), editLastColumn(field), textBeforeEdit);
    for (char c : typed) {
        const auto code = static_cast<std::uint8_t>(c);
        if (code >= ' ') editor.handle(Key::character(code));
    }
    leaveField(index, editor.text(), editor.changed(), textBeforeEdit);
    recalculate();
}

void CalculatorRun::enterValue(int index, double value) {
    const Field& field = fieldOf(kind_, index);
    double& stored = values_.*field.value;
    left_[static_cast<std::size_t>(index)] = true;
    stored = applyExitRule(field, value);
    shownKnown_[static_cast<std::size_t>(index)] = false;
    recalculate();
}

std::string CalculatorRun::textToEdit(int index) const {
    const Field& field = fieldOf(kind_, index);
    return displayText(values_.*field.value, field.decimals);
}

void CalculatorRun::leaveField(int index, std::string text, bool changed) {
    leaveField(index, std::move(text), changed, textToEdit(index));
}

void CalculatorRun::leaveField(int index, std::string text, bool changed,
                               const std::string& textBeforeEdit) {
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
    text = applyExitRule(field, withUnitConverted(text, field.unit), textBeforeEdit);
    roundForDisplay(text, field.decimals);
    shown_[at] = text;
    step([&] { values_.*field.value = textToNumber(text); });
}

void CalculatorRun::recalculate() { calculatorOf(kind_).recalculate(values_, results_); }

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
    const bool atEntry = !left_[static_cast<std::size_t>(index)] && !field.labelAtEntry.empty();
    return atEntry ? field.labelAtEntry : field.label;
}

int CalculatorRun::lastImageRow() const { return ::lastImageRow(calculatorOf(kind_), results_.warning); }

std::vector<ShownResult> CalculatorRun::resultLines() const {
    return shownResults(calculatorOf(kind_).results, values_, results_);
}

std::vector<std::string_view> CalculatorRun::warningLines() const {
    return shownWarning(calculatorOf(kind_).results, results_.warning);
}

bool CalculatorRun::resultsHidden() const {
    return ::resultsHidden(calculatorOf(kind_).results, results_.warning);
}

std::vector<std::string> CalculatorRun::reportImage() const {
    const Calculator& calculator = calculatorOf(kind_);
    Console console;
    console.setColour(palette::normalText);
    console.cls();
    showTitleAndHelpBox(console, help::none, calculator.title);
    for (int index = 0; index < calculatorFieldCount; ++index)
        drawFieldRow(console, index, fieldOf(kind_, index), fieldLabel(index), fieldText(index));
    showResults(console, calculator.results, values_, results_);
    return ::reportImage(console, lastImageRow());
}
