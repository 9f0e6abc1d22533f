/*
 * Appends finished cases to a caller's string as a text block, table, CSV or JSON lines. makeForm
 * chooses the form; the caller then takes the header once and appends case after case. Each form
 * has the column table turn a result into a list of figures and walks columns and figures by the
 * same index, so the two must match in length and order. The table is shared and only read, while
 * the figure buffers belong to the form, so one form must not serve two threads at once.
 */
#include "cli/case_writers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace korvat {

namespace {

void appendJsonString(std::string& line, std::string_view text) {
    line += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            line += '\\';
            line += c;
        } else if (byte < 0x20) {
            constexpr std::string_view hex = "0123456789abcdef";
            line += "\\u00";
            line += hex[byte >> 4];
            line += hex[byte & 0xf];
        } else {
            line += c;
        }
    }
    line += '"';
}

// The label of a line of the text forms: the key, padded so that every "=" stands in one column,
// past the longest key of the table.
std::size_t labelWidthOf(const ColumnTable& table) {
    // The starting width leaves room for "warning" and "method", which are labels but not columns
    // of the table. The added 1 keeps a blank before the "=": a longest key of 14 characters gives
    // a width of 15.
    std::size_t width = 13;
    for (const Column& column : table.columns()) width = std::max(width, column.key.size() + 1);
    return width;
}
void appendLabel(std::string& out, std::string_view key, std::size_t labelWidth) {
    out += key;
    // The test guards the unsigned subtraction. A key that fills the width is written whole, with
    // "= " directly after it.
    if (key.size() < labelWidth) out.append(labelWidth - key.size(), ' ');
    out += "= ";
}

// A figure in the text forms: six significant digits, or with the field method (no screen to
// match) every digit.
void appendTextFigure(std::string& out, double value, Method method) {
    if (method == Method::field) appendEveryDigit(out, value);
    else appendSixDigits(out, value);
}

// The warning's words for a case: its own where they depend on it, else the identity's.
std::string_view warningTextOf(const CaseResult& result) {
    if (!result.warningText.empty()) return result.warningText;
    return warningIdentity(result.record.warning).text;
}

void appendWarningLine(std::string& out, const CaseResult& result, std::size_t labelWidth) {
    const WarningIdentity& warning = warningIdentity(result.record.warning);
    appendLabel(out, "warning", labelWidth);
    // Having no warning is told by the identity, not by empty words, and prints "none" without a
    // code. Otherwise the line reads name, code in brackets, then the words for this case.
    if (warning.id == WarningId::none) {
        out += "none\n";
        return;
    }
    out += warning.name;
    out += " (" + std::to_string(warning.code) + "): ";
    out += warningTextOf(result);
    out += '\n';
}

// "key = value unit" for each column from `first` on.
void appendFigureLines(std::string& out, const ColumnTable& table, const Figures& figures,
                       std::size_t first) {
    const auto columns = table.columns();
    // Taken over the whole table even when only its later columns are printed, so the "=" signs
    // agree with those of the warning and method lines.
    const std::size_t labelWidth = labelWidthOf(table);
    for (std::size_t c = first; c < columns.size(); ++c) {
        appendLabel(out, columns[c].key, labelWidth);
        // A unit follows only a known figure; an unknown one is a bare "?".
        if (figures[c]) {
            appendTextFigure(out, *figures[c], table.method());
            if (!columns[c].unit.empty()) (out += ' ') += columns[c].unit;
        } else {
            out += '?';
        }
        out += '\n';
    }
}

// Has two layouts. Values entered as typed give the screen's report followed by the derived
// columns; exact entry gives a title and every column of the table. Both end with the warning
// line.
class TextBlock : public CaseForm {
public:
    TextBlock(const ColumnTable& table, Entry entry) : table_(table), entry_(entry) {}

    void append(std::string& out, const CaseResult& result, const Calculation& calculation) override {
        table_.figuresOf(result, figures_);
        // reportImage describes the case the calculation ran last, so `result` must come from that
        // same run.
        if (entry_ == Entry::asTyped) {
            // The screen's own lines, then what the screen does not show.
            for (const std::string& line : calculation.reportImage()) (out += line) += '\n';
            out += '\n';
            const auto columns = table_.columns();
            // Printing starts at the first derived column and runs to the end of the table, so the
            // derived columns must come last. If there are none, the index equals the number of
            // columns and no line is written.
            const auto derived = std::find_if(columns.begin(), columns.end(), [](const Column& c) {
                return c.source == Column::Source::derived;
            });
            appendFigureLines(out, table_, figures_, static_cast<std::size_t>(derived - columns.begin()));
        } else {
            out += lineTitle(calculation.line());
            out += '\n';
            appendFigureLines(out, table_, figures_, 0);
            // Only the field method is named in the block; a formula case has no method line.
            if (result.method == Method::field) {
                appendLabel(out, "method", labelWidthOf(table_));
                out += "field\n";
            }
        }
        appendWarningLine(out, result, labelWidthOf(table_));
    }

private:
    const ColumnTable& table_;
    Entry entry_;
    Figures figures_;
};

class TextTable : public CaseForm {
public:
    explicit TextTable(const ColumnTable& table) : table_(table) {}

    void header(std::string& out) const override {
        // Uses the same widthOf as the rows, which is what keeps names and figures aligned. As pad
        // takes an empty text to mean the first column, the header must go into an empty string.
        for (const Column& column : table_.columns()) pad(out, column.name, widthOf(column));
        out += "  warning\n";
    }

    void append(std::string& out, const CaseResult& result, const Calculation&) override {
        table_.figuresOf(result, figures_);
        const auto columns = table_.columns();
        // A flag is needed here, where the header can test for an empty text: `out` may already
        // hold earlier rows, and testing it would indent every row after the first by two blanks.
        bool first = true;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // The figure is built in a buffer of its own because its length must be known before
            // the blanks in front of it can be written.
            text_.clear();
            if (figures_[c]) appendTextFigure(text_, *figures_[c], table_.method());
            else text_ = "?";
            if (!first) out += "  ";
            first = false;
            const std::size_t width = widthOf(columns[c]);
            if (text_.size() < width) out.append(width - text_.size(), ' ');
            out += text_;
        }
        out += "  ";
        const std::string_view name = warningIdentity(result.record.warning).name;
        // Keeps the warning column filled when the warning has no name.
        out += name.empty() ? "-" : name;
        out += '\n';
    }

private:
    // Six significant digits take at most 13 characters: -1.23457e-308; every digit 24:
    // -2.2250738585072014e-308, and in fixed notation no more (below 1e15, down to 1e-5).
    std::size_t widthOf(const Column& column) const {
        // A longer column name wins over these widths, so the heading never pushes the columns
        // after it out of line.
        return std::max<std::size_t>(column.name.size(), table_.method() == Method::field ? 24 : 13);
    }
    static void pad(std::string& out, std::string_view text, std::size_t width) {
        if (!out.empty()) out += "  ";
        if (text.size() < width) out.append(width - text.size(), ' ');
        out += text;
    }

    const ColumnTable& table_;
    Figures figures_;
    std::string text_;
};

// Gives every digit with either method, unlike the text forms. An unknown figure is an empty cell
// between its commas, and the method's name ends the row, so rows from both methods can be told
// apart once joined.
class Csv : public CaseForm {
public:
    explicit Csv(const ColumnTable& table) : table_(table) {}

    void header(std::string& out) const override {
        for (const Column& column : table_.columns()) (out += column.name) += ',';
        out += "warning,method\n";
    }

    void append(std::string& out, const CaseResult& result, const Calculation&) override {
        table_.figuresOf(result, figures_);
        for (const std::optional<double>& figure : figures_) {
            if (figure) appendEveryDigit(out, *figure);
            out += ',';
        }
        out += warningIdentity(result.record.warning).name;
        out += ',';
        out += methodName(result.method);
        out += '\n';
    }

private:
    const ColumnTable& table_;
    Figures figures_;
};

class Json : public CaseForm {
public:
    explicit Json(const ColumnTable& table) : table_(table) {}
    // append copies the screen's text of each formula result from the record, and a run leaves
    // those texts empty unless asked for them. The caller must pass this answer on when it runs
    // the case.
    bool needsShownTexts() const override { return true; }

    void append(std::string& out, const CaseResult& result, const Calculation&) override {
        table_.figuresOf(result, figures_);
        const CaseRecord& record = result.record;
        out += '{';
        const auto columns = table_.columns();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            appendJsonString(out, columns[c].name);
            out += ':';
            // Only results become objects with "value" and "shown"; other columns are a bare
            // number or null.
            const bool isResult = columns[c].source == Column::Source::result;
            if (isResult) out += "{\"value\":";
            if (figures_[c]) {
                appendEveryDigit(out, *figures_[c]);
            } else {
                out += "null";
            }
            if (isResult) {
                out += ",\"shown\":";
                // An unknown figure gives null as its value but "?" as its shown text.
                if (result.method == Method::field || result.pair) {
                    // No screen shows it: the figure itself, every digit.
                    out += '"';
                    if (figures_[c]) appendEveryDigit(out, *figures_[c]);
                    else out += '?';
                    out += '"';
                } else {
                    // `index` is the column's place among the record's results, whereas `c` counts
                    // through the whole table, so the two cannot be exchanged.
                    appendJsonString(out, record.results[columns[c].index].shown);
                }
                out += '}';
            }
            // The comma can follow every column because the warning and method entries are written
            // after them in each case.
            out += ',';
        }
        const WarningIdentity& warning = warningIdentity(record.warning);
        out += "\"warning\":{\"code\":";
        out += std::to_string(warning.code);
        out += ",\"name\":";
        appendJsonString(out, warning.name);
        out += ",\"text\":";
        appendJsonString(out, warningTextOf(result));
        out += "},\"method\":";
        appendJsonString(out, methodName(result.method));
        out += "}\n";
    }

private:
    const ColumnTable& table_;
    Figures figures_;
};

}  // namespace

// The range test decides the notation: 0.00001 is still written out, while 2.5e-07 keeps its
// exponent, as does 1e+15. Zero lies below the range but comes out as "0" all the same.
void appendEveryDigit(std::string& out, double value) {
    char digits[400];
    const double magnitude = std::fabs(value);
    const bool ordinary = magnitude >= 1e-5 && magnitude < 1e15;
    const auto [end, error] =
        ordinary ? std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed)
                 : std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, error == std::errc() ? end : digits);
}

// The general format drops trailing zeros and switches to an exponent for large or small values:
// 0.05 stays "0.05" and 1234567 becomes "1.23457e+06". The result may not read back as the same
// double, so CSV and JSON use appendEveryDigit.
void appendSixDigits(std::string& out, double value) {
    char digits[40];
    const auto [end, error] =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
    out.append(digits, error == std::errc() ? end : digits);
}

// Writes nothing itself; the caller asks for the header. `entry` matters only to the text block,
// and `severalCases` only to the text format. The form keeps a reference to `columns`, which must
// outlive it.
std::unique_ptr<CaseForm> makeForm(OutputFormat format, bool severalCases, Entry entry,
                                   const ColumnTable& columns) {
    switch (format) {
        case OutputFormat::csv: return std::make_unique<Csv>(columns);
        case OutputFormat::json: return std::make_unique<Json>(columns);
        case OutputFormat::text: break;
    }
    if (severalCases) return std::make_unique<TextTable>(columns);
    return std::make_unique<TextBlock>(columns, entry);
}

}  // namespace korvat
