#include "screens/calculator.h"

#include <cmath>

#include "core/number_text.h"
#include "core/trap.h"
#include "report/report.h"
#include "ui/field_editor.h"
#include "ui/screen_frame.h"

namespace {

constexpr int editWidth = 20;
constexpr int fieldCount = 5;
constexpr std::string_view unknownResult = "?";
// Rows are cleared up to column 79; column 80 keeps what it held.
constexpr int clearedColumns = consoleColumns - 1;
const std::string rowOfBlanks(clearedColumns, ' ');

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

void clearRow(Console& console, int row) {
    console.locate(row, 1);
    console.print(rowOfBlanks);
    console.lineEnd();
}

// A field at rest as the screen opens, on a row just cleared: label and rounded value, with the
// field's entry rule applied to the value.
void drawFieldAtEntry(Console& console, DesignValues& values, const Calculator& calculator,
                      int index) {
    const Field& field = calculator.fields[static_cast<std::size_t>(index)];
    double& value = values.*field.value;
    const EntryRule& rule = field.entryRule;
    if (rule.kind == EntryRule::Kind::roundedMagnitude) value = std::fabs(value);
    if (rule.kind == EntryRule::Kind::atLeast && value < rule.threshold) value = rule.threshold;

    console.locate(fieldRow(index), fieldColumn(field));
    const std::string text = displayText(value, field.decimals);
    console.print(field.labelAtEntry.empty() ? field.label : field.labelAtEntry);
    console.print(text);
    console.lineEnd();
    if (rule.kind == EntryRule::Kind::roundedMagnitude) step([&] { value = textToNumber(text); });
}

const WarningLines* warningLinesOf(const ResultsBlock& block, Warning warning) {
    if (warning == Warning::none) return nullptr;
    for (const WarningLines& lines : block.warnings)
        if (lines.warning == warning) return &lines;
    return nullptr;
}

// The centimetre text from the rounded inch text already on the screen, not from the model.
std::string centimetresFromText(const std::string& inchText, int decimals) {
    std::string text = inchText;
    step([&] { text = numberToText(checkedResult(textToNumber(inchText) * inchesToCentimetres)); });
    recordFault(roundForDisplay(text, decimals));
    return text;
}

// The text of one result line; `above` is the text of the line before it.
std::string resultText(const ResultLine& line, const ResultsBlock& block, const DesignValues& v,
                       const ScreenResults& r, const std::string& above) {
    using Quantity = ResultLine::Quantity;
    const bool onlyPositive = block.width == WidthShown::onlyWhenPositive;
    const bool widthShownAsZero = onlyPositive && !(v.lineWidth > 0);
    switch (line.quantity) {
        case Quantity::z0: return displayText(v.z0, line.decimals);
        case Quantity::effectiveEr: return displayText(r.effectiveEr, line.decimals);
        case Quantity::wavelength: return displayText(r.wavelength, line.decimals);
        case Quantity::centimetresOfLineAbove: return centimetresFromText(above, line.decimals);
        case Quantity::lineWidth:
            return displayText(widthShownAsZero ? 0 : v.lineWidth, line.decimals);
        case Quantity::widthCentimetres: {
            if (widthShownAsZero) return displayText(0, line.decimals);
            // Centimetres that cannot be worked out show as "?", or as no width at all where
            // a width that is not positive shows so.
            std::string text(onlyPositive ? "0" : unknownResult);
            step([&] { text = displayText(checkedResult(v.lineWidth * inchesToCentimetres), line.decimals); });
            return text;
        }
    }
    return std::string(unknownResult);
}

void writeResultsHeading(Console& console, int row) {
    console.locate(row, baseColumn);
    console.setColour(palette::brightText);
    console.print("Calculated Values:");
    console.lineEnd();
    console.setColour(palette::normalText);
}

void writeWarningWord(Console& console) {
    console.setColour(palette::blinkingWarning);
    console.print("   WARNING:  ");
    console.setColour(palette::normalText);
}

// The results block: each line fills its row, then the warning rows are cleared and the
// warning shown, if there is one. A warning that hides the results shows "?" for every figure.
void showResults(Console& console, const ResultsBlock& block, const DesignValues& v,
                 const ScreenResults& r) {
    writeResultsHeading(console, block.headingRow);
    const WarningLines* warning = warningLinesOf(block, r.warning);
    const bool hidden = warning != nullptr && warning->hidesResults;
    std::string above;
    for (const ResultLine& line : block.lines) {
        std::string text = hidden ? std::string(unknownResult) : resultText(line, block, v, r, above);
        writeWholeRow(console, line.row, 1,
                      std::string(static_cast<std::size_t>(line.column - 1), ' ') +
                          std::string(line.label) + text + std::string(line.unit));
        above = std::move(text);
    }
    for (int row : warningRows) clearRow(console, row);
    if (warning == nullptr) return;
    console.locate(warning->row, 1);
    writeWarningWord(console);
    for (std::string_view text : warning->lines)
        if (!text.empty()) console.printLine(text);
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

    showFieldHelp(console, field.help, calculator.title);
    clearRow(console, row);
    console.locate(row, column);
    console.print(field.label.substr(0, field.label.size() - 1));
    std::string text = displayText(values.*field.value, field.decimals);
    const std::string textBeforeEdit = text;
    EditMode mode = EditMode::insert;  // every visit to a field starts in insert mode
    const int cursorColumn = console.cursorColumn();
    const auto [outcome, changed] = editField(console, devices.keyboard, text, cursorColumn + 1,
                                              cursorColumn + editWidth, 1, mode);

    // A field left as it was keeps its value: the editor may have shown its text cut to the
    // editor's width, and re-reading that would store a different number.
    if (!changed) {
        writeWholeRow(console, row, column, std::string(field.label) + textBeforeEdit);
        return outcome;
    }
    applyExitRule(field, text, textBeforeEdit);
    recordFault(roundForDisplay(text, field.decimals));
    writeWholeRow(console, row, column, std::string(field.label) + text);
    step([&] { values.*field.value = textToNumber(text); });
    return outcome;
}

}  // namespace

std::string displayText(double value, int decimals) {
    std::string text = numberToText(value);
    recordFault(roundForDisplay(text, decimals));
    return text;
}

int lastImageRow(const Calculator& calculator, Warning warning) {
    const WarningLines* shown = warningLinesOf(calculator.results, warning);
    return shown ? shown->lastRow() : calculator.results.lastImageRow;
}

void runCalculator(Devices& devices, DesignValues& values, const Calculator& calculator) {
    Console& console = devices.console;

    console.setColour(palette::normalText);
    console.cls();
    showFieldHelp(console, calculator.entryHelp, calculator.title);
    for (int index = 0; index < fieldCount; ++index) drawFieldAtEntry(console, values, calculator, index);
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
        showResults(console, calculator.results, values, results);
        if (outcome == Outcome::F10)
            appendReport(devices, lastImageRow(calculator, results.warning));
        if (index >= fieldCount) index = 0;
        if (index < 0) index = fieldCount - 1;
        outcome = editOneField(devices, values, calculator, index);
    }
}
