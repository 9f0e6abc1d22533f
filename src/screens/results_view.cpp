/*
 * Turns a calculator's values and results into the lines of its results block, either as a list of
 * texts or written to the console. Both ways go through forEachShownResult, so they carry the same
 * texts and the same "?" marks. The warning is looked up in the block's own table, which decides
 * whether the figures are hidden, which warning lines appear and where a report ends.
 */
#include "screens/results_view.h"

#include "core/number_text.h"
#include "core/trap.h"
#include "ui/rows.h"

namespace korvat {

namespace {

constexpr std::string_view unknownResult = "?";

// Gives null for no warning and also for a warning the block has no entry for. In that second case
// nothing is printed and the figures stay visible. The pointer leads into the block's table, so it
// must not outlive that table.
const WarningLines* warningLinesOf(const ResultsBlock& block, Warning warning) {
    if (warning == Warning::none) return nullptr;
    for (const WarningLines& lines : block.warnings)
        if (lines.warning == warning) return &lines;
    return nullptr;
}

// The centimetre text from the rounded inch text already on the screen, not from the model.
std::string centimetresFromText(const std::string& inchText, int decimals) {
    std::string text = inchText;
    // If the conversion or the range check fails, the step is abandoned and the text still holds
    // the inches it started with.
    step([&] { text = numberToText(checkedResult(textToNumber(inchText) * inchesToCentimetres)); });
    roundForDisplay(text, decimals);
    return text;
}

// The text of one result line; `above` is the text of the line before it.
std::string resultLineText(const ResultLine& line, const ResultsBlock& block, const DesignValues& v,
                           const ScreenResults& r, const std::string& above) {
    using Quantity = ResultLine::Quantity;
    const bool onlyPositive = block.width == WidthShown::onlyWhenPositive;
    // Written as a negated comparison so that a NaN width counts as not positive too, along with
    // zero and negative widths.
    const bool widthShownAsZero = onlyPositive && !(v.lineWidth > 0);
    switch (line.quantity) {
        case Quantity::z0: return displayText(v.z0, line.decimals);
        case Quantity::effectiveEr: return displayText(r.effectiveEr, line.decimals);
        case Quantity::wavelength: return displayText(r.wavelength, line.decimals);
        case Quantity::centimetresOfLineAbove: return centimetresFromText(above, line.decimals);
        case Quantity::lineWidth: return displayText(widthShownAsZero ? 0 : v.lineWidth, line.decimals);
        case Quantity::widthCentimetres: {
            if (widthShownAsZero) return displayText(0, line.decimals);
            // Centimetres that cannot be worked out show as "?", or as no width at all where
            // a width that is not positive shows so.
            std::string text(onlyPositive ? "0" : unknownResult);
            step(
                [&] { text = displayText(checkedResult(v.lineWidth * inchesToCentimetres), line.decimals); });
            return text;
        }
    }
    // Reached only by a quantity outside the enumeration, since each case above returns.
    return std::string(unknownResult);
}

void writeResultsHeading(Console& console, int row) {
    console.locate(row, baseColumn);
    console.setColour(palette::brightText);
    console.print("Calculated Values:");
    console.lineEnd();
    console.setColour(palette::normalText);
}

// Leaves the cursor just after the word, so the first warning line continues on the same row.
void writeWarningWord(Console& console) {
    console.setColour(palette::blinkingWarning);
    console.print("   WARNING:  ");
    console.setColour(palette::normalText);
}

// Calls `show` with each result line and how it is shown, in screen order. A warning that hides
// the results shows "?" for every figure.
template <class Show>
void forEachShownResult(const ResultsBlock& block, const DesignValues& values, const ScreenResults& results,
                        Show&& show) {
    const bool hidden = resultsHidden(block, results.warning);
    std::string above;
    for (const ResultLine& line : block.lines) {
        std::string text =
            hidden ? std::string(unknownResult) : resultLineText(line, block, values, results, above);
        // Has to be worked out before the text is moved into the result below.
        const bool unknown = text == unknownResult;
        ShownResult shown{line.label, std::move(text), line.unit, unknown, line.quantity};
        show(line, shown);
        // The text is kept for a following line that converts it to centimetres, which makes the
        // order of the block's lines matter. It is moved out after the callback returns, so a
        // callback must copy whatever it wants to keep, as shownResults does.
        above = std::move(shown.text);
    }
}

}  // namespace

bool resultsHidden(const ResultsBlock& block, Warning warning) {
    const WarningLines* shown = warningLinesOf(block, warning);
    return shown != nullptr && shown->hidesResults;
}

std::vector<ShownResult> shownResults(const ResultsBlock& block, const DesignValues& values,
                                      const ScreenResults& results) {
    std::vector<ShownResult> shown;
    shown.reserve(block.lines.size());
    forEachShownResult(block, values, results,
                       [&](const ResultLine&, const ShownResult& result) { shown.push_back(result); });
    return shown;
}

void showResults(Console& console, const ResultsBlock& block, const DesignValues& values,
                 const ScreenResults& results) {
    writeResultsHeading(console, block.headingRow);
    forEachShownResult(block, values, results, [&](const ResultLine& line, const ShownResult& shown) {
        // The row is written from column 1, with blanks in front of the label: a line at column 5
        // gets four blanks and its label starts in the fifth column.
        writeWholeRow(console, line.row, 1,
                      std::string(static_cast<std::size_t>(line.column - 1), ' ') + std::string(shown.label) +
                          shown.text + std::string(shown.unit));
    });
    // The rows are cleared before the early return below, so a warning from the pass before
    // disappears when the new pass has none.
    for (int row : warningRows) clearRow(console, row);
    const WarningLines* warning = warningLinesOf(block, results.warning);
    if (warning == nullptr) return;
    console.locate(warning->row, 1);
    writeWarningWord(console);
    // Empty entries are skipped, so a warning with one line takes only one row.
    for (std::string_view text : warning->lines)
        if (!text.empty()) console.printLine(text);
}

std::vector<std::string_view> shownWarning(const ResultsBlock& block, Warning warning) {
    std::vector<std::string_view> lines;
    if (const WarningLines* shown = warningLinesOf(block, warning))
        for (std::string_view text : shown->lines)
            if (!text.empty()) lines.push_back(text);
    return lines;
}

int lastImageRow(const Calculator& calculator, Warning warning) {
    const WarningLines* shown = warningLinesOf(calculator.results, warning);
    return shown ? shown->lastRow() : calculator.results.lastImageRow;
}

}  // namespace korvat
