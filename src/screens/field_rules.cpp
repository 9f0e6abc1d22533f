/*
 * Places a field on the console, settles its value when the screen opens and when the user leaves
 * the field, and draws its row. Typed text enters through settledTypedText, which finds the number
 * it stands for and hands both to settledFieldText, where the exit rule comes first and the
 * rounding second. No state is kept between calls.
 */
#include "screens/field_rules.h"

#include <cmath>

#include "core/number_text.h"
#include "core/trap.h"
#include "ui/rows.h"

namespace korvat {

namespace {

constexpr int editWidth = 20;

// Both comparisons are strict, so a value equal to the threshold stays. With a threshold of 0.001,
// -3 is replaced under valueBelow but kept under magnitudeBelow.
bool exitRuleApplies(const ExitRule& rule, double value) {
    switch (rule.kind) {
        case ExitRule::Kind::none: return false;
        case ExitRule::Kind::zero: return value == 0.0;
        case ExitRule::Kind::magnitudeBelow: return std::fabs(value) < rule.threshold;
        case ExitRule::Kind::valueBelow: return value < rule.threshold;
    }
    return false;
}

}  // namespace

int fieldRow(int index) { return baseRow + index; }
int fieldColumn(const Field& field) { return baseColumn + field.columnOffset; }
int editFirstColumn(const Field& field) { return fieldColumn(field) + static_cast<int>(field.label.size()); }
int editLastColumn(const Field& field) { return editFirstColumn(field) + editWidth - 1; }

std::optional<std::string> applyEntryRule(const Field& field, double& value) {
    const EntryRule& rule = field.entryRule;
    if (rule.kind == EntryRule::Kind::atLeast && value < rule.threshold) value = rule.threshold;
    if (rule.kind != EntryRule::Kind::roundedMagnitude) return std::nullopt;
    value = std::fabs(value);
    std::string text = displayText(value, field.decimals);
    // The value is read back from its rounded text, so what is stored is what the field shows.
    step([&] { value = textToNumber(text); });
    return text;
}

std::string settledFieldText(const Field& field, double value, const std::string* readFrom) {
    std::string text;
    if (exitRuleApplies(field.exitRule, value)) {
        text = std::string(field.exitRule.replacement);
    } else if (readFrom != nullptr) {
        text = *readFrom;
    } else {
        return enteredValueText(value, field.decimals);
    }
    roundForDisplay(text, field.decimals);
    return text;
}

std::string settledTypedText(const Field& field, std::string text, const std::string& textBeforeEdit) {
    double value = 0.0;
    bool readable = false;
    step([&] {
        value = textToNumber(text);
        // Reached only when the conversion succeeds; a failure abandons the step and leaves the
        // flag false.
        readable = true;
    });
    if (!readable) {
        text = textBeforeEdit;
        step([&] { value = textToNumber(text); });
    }
    return settledFieldText(field, value, &text);
}

void drawFieldRow(Console& console, int index, const Field& field, std::string_view label,
                  std::string_view text) {
    writeWholeRow(console, fieldRow(index), fieldColumn(field), std::string(label) + std::string(text));
}

}  // namespace korvat
