#include "screens/calculator.h"

#include <cmath>

#include "core/trap.h"
#include "report/report.h"
#include "ui/field_editor.h"
#include "core/number_text.h"
#include "ui/screen_frame.h"

namespace {

constexpr int editWidth = 20;
const std::string rowOfBlanks(79, ' ');

int fieldRow(int index) { return baseRow + index; }
int fieldColumn(const Field& field) { return baseColumn + field.columnOffset; }

// Writes `text` from (row, column) and blanks the rest of the row, all on that row: whatever an
// earlier, longer text left there is covered, and nothing spills onto the next row. For texts
// that fit, the cells are those that writing the text alone would give, since the screens
// keep the rest of such rows blank.
void writeWholeRow(Console& console, int row, int column, std::string_view text) {
    console.locate(row, column);
    std::string line(text.substr(0, static_cast<std::size_t>(consoleColumns - column + 1)));
    line.resize(static_cast<std::size_t>(consoleColumns - column + 1), ' ');
    console.print(line);
    console.lineEnd();
}

// A field at rest as the screen opens, on a row just cleared: label and rounded value.
std::string drawFieldAtRest(Console& console, const DesignValues& values, const Field& field,
                            int row, std::string_view label) {
    console.locate(row, fieldColumn(field));
    std::string text = displayText(values.*field.value, field.decimals);
    console.print(label);
    console.print(text);
    console.lineEnd();
    return text;
}

bool exitRuleApplies(const ExitRule& rule, double value) {
    switch (rule.kind) {
        case ExitRule::Kind::none: return false;
        case ExitRule::Kind::zero: return value == 0.0;
        case ExitRule::Kind::magnitudeBelow: return std::fabs(value) < rule.threshold;
        case ExitRule::Kind::valueBelow: return value < rule.threshold;
    }
    return false;
}

// The field's exit rule. A text that cannot be read at all (a type marker that does not fit, an
// overflow) would otherwise leave 0 in the field; the field keeps its value instead.
void applyExitRule(const Field& field, std::string& text, const std::string& textBeforeEdit) {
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
}

Outcome editOneField(Devices& devices, DesignValues& values, const Calculator& calculator,
                     int index) {
    Console& console = devices.console;
    const Field& field = calculator.fields[static_cast<std::size_t>(index)];
    const int row = fieldRow(index);
    const int column = fieldColumn(field);

    showFieldHelp(console, field.helpIndex, calculator.title);
    clearRow(console, row);
    console.locate(row, column);
    console.print(field.labelWhileEditing);
    std::string text = displayText(values.*field.value, field.decimals);
    const std::string textBeforeEdit = text;
    Outcome outcome = Outcome::None;
    std::int16_t editMode = 8;
    const int cursorColumn = console.cursorColumn();
    const bool changed = editField(console, devices.keyboard, text, outcome, cursorColumn + 1,
                                   cursorColumn + editWidth, 1, editMode);

    // A field left as it was keeps its value: the editor may have shown its text cut to the
    // editor's width, and re-reading that would store a different number.
    if (!changed) {
        writeWholeRow(console, row, column, std::string(field.labelAtRest) + textBeforeEdit);
        return outcome;
    }
    applyExitRule(field, text, textBeforeEdit);
    recordFault(roundForDisplay(text, field.decimals));
    writeWholeRow(console, row, column, std::string(field.labelAtRest) + text);
    step([&] { values.*field.value = textToNumber(text); });
    return outcome;
}

}  // namespace

std::string displayText(double value, int decimals) {
    std::string text = numberToText(value);
    recordFault(roundForDisplay(text, decimals));
    return text;
}

std::string centimetresFromText(const std::string& inchText, int decimals) {
    std::string text = inchText;
    step([&] { text = numberToText(checkedResult(textToNumber(inchText) * inchesToCentimetres)); });
    recordFault(roundForDisplay(text, decimals));
    return text;
}

void writeResultsHeading(Console& console, int row) {
    console.locate(row, baseColumn);
    console.setColor(15, 1);
    console.print("Calculated Values:");
    console.lineEnd();
    console.setColor(7, 1);
}

void writeResultLine(Console& console, int row, int column, std::string_view label,
                     std::string_view text, std::string_view tail) {
    writeWholeRow(console, row, column, std::string(label) + std::string(text) + std::string(tail));
}

void writeWavelengthLines(Console& console, int row, const std::string& inches,
                          const std::string& centimetres) {
    writeResultLine(console, row, baseColumn, "   Lamda = ", inches, " inches" + std::string(23, ' '));
    writeResultLine(console, row + 1, baseColumn, std::string(11, ' '), centimetres,
                    " cm" + std::string(27, ' '));
}

void writeDesignedWidthLines(Console& console, const std::string& inches,
                             const std::string& centimetres) {
    console.locateRow(15);
    console.print(rowOfBlanks);
    writeResultLine(console, 15, 18, "Line Width = ", inches, " inches");
    console.locateRow(16);
    console.print(rowOfBlanks);
    writeResultLine(console, 16, baseColumn, std::string(11, ' '), centimetres, " cm");
}

void clearRow(Console& console, int row) {
    console.locate(row, 1);
    console.print(rowOfBlanks);
    console.lineEnd();
}

void writeWarningWord(Console& console) {
    console.setColor(31, 1);
    console.print("   WARNING:  ");
    console.setColor(7, 1);
}

void runCalculator(Devices& devices, DesignValues& values, const Calculator& calculator) {
    Console& console = devices.console;

    console.setColor(7, 1);
    console.cls();
    if (calculator.raisesThinDielectric && values.dielectricThickness < singleThousandth)
        values.dielectricThickness = singleThousandth;
    showFieldHelp(console, calculator.entryHelpIndex, calculator.title);
    // The first field's value is kept as the rounded magnitude the screen shows.
    for (int index = 0; index < 5; ++index) {
        const Field& field = calculator.fields[static_cast<std::size_t>(index)];
        if (index == 0) values.*field.value = std::fabs(values.*field.value);
        const std::string text =
            drawFieldAtRest(console, values, field, fieldRow(index), field.labelAtEntry);
        if (index == 0) step([&] { values.*field.value = textToNumber(text); });
    }
    int index = 0;
    Outcome outcome = Outcome::None;
    ScreenResults results;

    for (;;) {
        switch (outcome) {
            case Outcome::Esc:
                console.cls();
                return;
            case Outcome::Up: --index; break;
            case Outcome::Down:
            case Outcome::Enter: ++index; break;
            default: break;
        }
        showKeyLegend(console, baseColumn);
        calculator.recalculate(values, results);
        calculator.showResults(console, values, results);
        if (outcome == Outcome::F10)
            appendReport(devices, calculator.title, results.warningCode);
        if (index > 4) index = 0;
        if (index < 0) index = 4;
        outcome = editOneField(devices, values, calculator, index);
    }
}
