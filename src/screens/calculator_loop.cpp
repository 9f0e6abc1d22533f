// The loop every calculator screen runs: draw the frame and the fields, then forever show the
// results, report on F10, edit one field and recalculate.
#include <optional>

#include "platform/console.h"
#include "report/report.h"
#include "screens/calculator_run.h"
#include "screens/calculator_table.h"
#include "screens/field_rules.h"
#include "screens/results_view.h"
#include "screens/screens.h"
#include "ui/field_editor.h"
#include "ui/rows.h"
#include "ui/screen_frame.h"

namespace korvat {

namespace {

// Whatever key ends the visit, Esc and F10 included, the text has gone through leaveField before
// the outcome is returned, so the caller need only copy run.values().
Outcome editOneField(Devices& devices, CalculatorRun& run, const Calculator& calculator, int index) {
    Console& console = devices.console;
    const Field& field = calculator.fields[static_cast<std::size_t>(index)];
    const int row = fieldRow(index);

    showTitleAndHelpBox(console, field.help, calculator.title);
    clearRow(console, row);
    console.locate(row, fieldColumn(field));
    console.print(field.label.substr(0, field.label.size() - 1));
    // Every visit to a field starts in insert mode, the cursor on the field's first column.
    const std::string textBeforeEdit = run.textToEdit(index);
    FieldEditor editor(row, editFirstColumn(field), editLastColumn(field), textBeforeEdit);
    editor.draw(console);
    std::optional<Outcome> outcome;
    while (!(outcome = editor.handle(devices.keyboard.waitKey()))) editor.draw(console);
    editor.leave(console);
    run.leaveField(index, editor.text(), editor.changed(), textBeforeEdit);
    // Drawn after leaveField, because that call settles the text shown here and switches a
    // differing entry label to the resting one.
    drawFieldRow(console, index, field, run.fieldLabel(index), run.fieldText(index));
    return *outcome;
}

}  // namespace

void runCalculator(Devices& devices, DesignValues& values, CalculatorKind kind) {
    Console& console = devices.console;
    const Calculator& calculator = calculatorOf(kind);

    console.setColour(palette::normalText);
    console.cls();
    showTitleAndHelpBox(console, calculator.entryHelp, calculator.title);
    CalculatorRun run(kind, values);
    for (int index = 0; index < calculatorFieldCount; ++index)
        drawFieldRow(console, index, calculator.fields[static_cast<std::size_t>(index)],
                     run.fieldLabel(index), run.fieldText(index));
    int index = 0;
    std::optional<Outcome> outcome;  // none before the first field is left

    for (;;) {
        values = run.values();
        showKeyLegend(console, baseColumn);
        showResults(console, calculator.results, run.values(), run.results());
        // Tested after the recalculation and redraw, so F10 reports figures that include the field
        // just left. An empty outcome does not equal f10, so the first pass reports nothing.
        if (outcome == Outcome::f10) appendReport(devices, run.lastImageRow());
        outcome = editOneField(devices, run, calculator, index);
        // Copied before the switch because Esc returns from inside it: the caller then gets the
        // last edit, but no recalculation made from it.
        values = run.values();
        switch (*outcome) {
            case Outcome::esc: console.cls(); return;
            case Outcome::up: --index; break;
            case Outcome::down:
            case Outcome::enter: ++index; break;
            // F10 leaves index alone, so the same field opens again after the report.
            default: break;
        }
        // Movement wraps before index is used again: down from 4 gives 5, then 0; up from 0 gives
        // -1, then 4.
        if (index >= calculatorFieldCount) index = 0;
        if (index < 0) index = calculatorFieldCount - 1;
        run.recalculate();
    }
}

}  // namespace korvat
