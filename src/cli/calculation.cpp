#include "cli/calculation.h"

Calculation::Calculation(CalculatorKind kind, Entry entry)
    : kind_(kind), entry_(entry), opened_(kind, DesignValues{}) {}

const CaseRecord& Calculation::run(const FieldEntries& entries, bool shownTexts) {
    // Every case opens the screen on the same start-up values: a copy of the screen opened once.
    run_ = opened_;
    if (entry_ == Entry::exact) {
        for (int i = 0; i < fieldCount; ++i) {
            const FieldEntry& entry = entries[static_cast<std::size_t>(i)];
            if (entry.given) run_->setValue(i, entry.value);
        }
        run_->recalculate();
    } else {
        int last = -1;
        for (int i = 0; i < fieldCount; ++i)
            if (entries[static_cast<std::size_t>(i)].given) last = i;
        for (int i = 0; i <= last; ++i) {
            const FieldEntry& entry = entries[static_cast<std::size_t>(i)];
            if (entry.given) {
                run_->enterValue(i, entry.typedValue);
            } else {
                run_->leaveAsItIs(i);
            }
        }
        // F10 on the field the screen has moved to: that field is left as it is, the screen
        // recalculates once more, and the report is of that state.
        run_->leaveAsItIs((last + 1) % fieldCount);
    }
    run_->record(record_, shownTexts);
    return record_;
}

std::vector<std::string> Calculation::reportImage() const {
    return run_ ? run_->reportImage() : opened_.reportImage();
}
