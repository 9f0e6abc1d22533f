#include "screens/field_rules.h"

#include <cmath>

#include "core/number_text.h"
#include "core/trap.h"

namespace {

constexpr int editWidth = 20;
constexpr int clearedColumns = consoleColumns - 1;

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
int editFirstColumn(const Field& field) {
    return fieldColumn(field) + static_cast<int>(field.label.size());
}
int editLastColumn(const Field& field) { return editFirstColumn(field) + editWidth - 1; }

std::optional<std::string> applyEntryRule(const Field& field, double& value) {
    const EntryRule& rule = field.entryRule;
    if (rule.kind == EntryRule::Kind::atLeast && value < rule.threshold) value = rule.threshold;
    if (rule.kind != EntryRule::Kind::roundedMagnitude) return std::nullopt;
    value = std::fabs(value);
    std::string text = displayText(value, field.decimals);
    step([&] { value = textToNumber(text); });
    return text;
}

std::string applyExitRule(const Field& field, std::string text, const std::string& textBeforeEdit) {
    double value = 0.0;
    bool readable = false;
    step([&] {
        value = textToNumber(text);
        readable = true;
    });
    if (!readable) {
        text = textBeforeEdit;
        step([&] { value = textToNumber(text); });
    }
    if (exitRuleApplies(field.exitRule, value)) text = std::string(field.exitRule.replacement);
    return text;
}

double applyExitRule(const Field& field, double value) {
    if (!exitRuleApplies(field.exitRule, value)) return value;
    double replaced = value;
    step([&] { replaced = textToNumber(field.exitRule.replacement); });
    return replaced;
}

void drawFieldRow(Console& console, int index, const Field& field, std::string_view label,
                  std::string_view text) {
    writeWholeRow(console, fieldRow(index), fieldColumn(field), std::string(label) + std::string(text));
}

void writeWholeRow(Console& console, int row, int column, std::string_view text) {
    console.locate(row, column);
    std::string line(text.substr(0, static_cast<std::size_t>(consoleColumns - column + 1)));
    line.resize(static_cast<std::size_t>(consoleColumns - column + 1), ' ');
    console.print(line);
    console.lineEnd();
}

void clearRow(Console& console, int row) {
    static const std::string rowOfBlanks(clearedColumns, ' ');
    console.locate(row, 1);
    console.print(rowOfBlanks);
    console.lineEnd();
}
