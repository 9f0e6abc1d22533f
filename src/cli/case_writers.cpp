#include "cli/case_writers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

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

// The label of a line of the text forms: the key, padded so that every "=" stands in one column.
constexpr std::size_t labelWidth = 13;
void appendLabel(std::string& out, std::string_view key) {
    out += key;
    if (key.size() < labelWidth) out.append(labelWidth - key.size(), ' ');
    out += "= ";
}

void appendWarningLine(std::string& out, WarningId id) {
    const WarningIdentity& warning = warningIdentity(id);
    appendLabel(out, "warning");
    if (warning.id == WarningId::none) {
        out += "none\n";
        return;
    }
    out += warning.name;
    out += " (" + std::to_string(warning.code) + "): ";
    out += warning.text;
    out += '\n';
}

// "key = value unit" for each column from `first` on.
void appendFigureLines(std::string& out, const ColumnTable& table, const Figures& figures, std::size_t first) {
    const auto columns = table.columns();
    for (std::size_t c = first; c < columns.size(); ++c) {
        appendLabel(out, columns[c].key);
        if (figures[c]) {
            appendSixDigits(out, *figures[c]);
            if (!columns[c].unit.empty()) (out += ' ') += columns[c].unit;
        } else {
            out += '?';
        }
        out += '\n';
    }
}

class TextBlock : public CaseForm {
public:
    TextBlock(const ColumnTable& table, Entry entry) : table_(table), entry_(entry) {}

    void append(std::string& out, const CaseRecord& record, const Calculation& calculation) override {
        table_.figuresOf(record, figures_);
        if (entry_ == Entry::asTyped) {
            // The screen's own lines, then what the screen does not show.
            for (const std::string& line : calculation.reportImage()) (out += line) += '\n';
            out += '\n';
            const auto columns = table_.columns();
            const auto derived = std::find_if(columns.begin(), columns.end(), [](const Column& c) {
                return c.source == Column::Source::derived;
            });
            appendFigureLines(out, table_, figures_, static_cast<std::size_t>(derived - columns.begin()));
        } else {
            out += calculatorTitle(calculation.kind());
            out += '\n';
            appendFigureLines(out, table_, figures_, 0);
        }
        appendWarningLine(out, record.warning);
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
        for (const Column& column : table_.columns()) pad(out, column.name, widthOf(column));
        out += "  warning\n";
    }

    void append(std::string& out, const CaseRecord& record, const Calculation&) override {
        table_.figuresOf(record, figures_);
        const auto columns = table_.columns();
        bool first = true;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            text_.clear();
            if (figures_[c]) appendSixDigits(text_, *figures_[c]);
            else text_ = "?";
            if (!first) out += "  ";
            first = false;
            const std::size_t width = widthOf(columns[c]);
            if (text_.size() < width) out.append(width - text_.size(), ' ');
            out += text_;
        }
        out += "  ";
        const std::string_view name = warningIdentity(record.warning).name;
        out += name.empty() ? "-" : name;
        out += '\n';
    }

private:
    // Six significant digits take at most 13 characters: -1.23457e-308.
    static constexpr std::size_t widestValue = 13;
    static std::size_t widthOf(const Column& column) { return std::max(column.name.size(), widestValue); }
    static void pad(std::string& out, std::string_view text, std::size_t width) {
        if (!out.empty()) out += "  ";
        if (text.size() < width) out.append(width - text.size(), ' ');
        out += text;
    }

    const ColumnTable& table_;
    Figures figures_;
    std::string text_;
};

class Csv : public CaseForm {
public:
    explicit Csv(const ColumnTable& table) : table_(table) {}

    void header(std::string& out) const override {
        for (const Column& column : table_.columns()) (out += column.name) += ',';
        out += "warning\n";
    }

    void append(std::string& out, const CaseRecord& record, const Calculation&) override {
        table_.figuresOf(record, figures_);
        for (const std::optional<double>& figure : figures_) {
            if (figure) appendEveryDigit(out, *figure);
            out += ',';
        }
        out += warningIdentity(record.warning).name;
        out += '\n';
    }

private:
    const ColumnTable& table_;
    Figures figures_;
};

class Json : public CaseForm {
public:
    explicit Json(const ColumnTable& table) : table_(table) {}
    bool needsShownTexts() const override { return true; }

    void append(std::string& out, const CaseRecord& record, const Calculation&) override {
        table_.figuresOf(record, figures_);
        out += '{';
        const auto columns = table_.columns();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            appendJsonString(out, columns[c].name);
            out += ':';
            const bool result = columns[c].source == Column::Source::result;
            if (result) out += "{\"value\":";
            if (figures_[c]) {
                appendEveryDigit(out, *figures_[c]);
            } else {
                out += "null";
            }
            if (result) {
                out += ",\"shown\":";
                appendJsonString(out, record.results[columns[c].index].shown);
                out += '}';
            }
            out += ',';
        }
        const WarningIdentity& warning = warningIdentity(record.warning);
        out += "\"warning\":{\"code\":";
        out += std::to_string(warning.code);
        out += ",\"name\":";
        appendJsonString(out, warning.name);
        out += ",\"text\":";
        appendJsonString(out, warning.text);
        out += "}}\n";
    }

private:
    const ColumnTable& table_;
    Figures figures_;
};

}  // namespace

void appendEveryDigit(std::string& out, double value) {
    char digits[400];
    const double magnitude = std::fabs(value);
    const bool ordinary = magnitude >= 1e-5 && magnitude < 1e15;
    const auto [end, error] = ordinary
        ? std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed)
        : std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, error == std::errc() ? end : digits);
}

void appendSixDigits(std::string& out, double value) {
    char digits[40];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
    out.append(digits, error == std::errc() ? end : digits);
}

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
