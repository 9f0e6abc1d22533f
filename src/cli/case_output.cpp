/*
 * Formats finished cases and sends them to a stream that remembers its first failure. makeWriter
 * picks one of four writers, and each builds the whole text of a case before handing it to Output
 * in a single write. All of them take the same six derived figures from derivedFigures, in the
 * same order, so headers and rows agree. The table and CSV writers emit their header while being
 * constructed, so making a writer already produces output. The text block also asks the
 * calculation for its last state, so a case must be written before the next one is run.
 */
#include "cli/case_output.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <vector>

#include "cli/options.h"
#include "core/number_text.h"
#include "core/printable.h"

namespace {

constexpr double speedOfLight = 299792458.0;  // m/s
constexpr double millimetresPerInch = 25.4;
// Decimals of the derived figures in text, as the screens' results.
constexpr int derivedDecimals = 3;

// Every digit a double needs to read back as itself; in fixed notation for ordinary
// magnitudes (0.0001, not the shorter 1e-04).
void appendNumber(std::string& line, double value) {
    // Fixed notation is used only from 1e-5 up to just below 1e15, which keeps the text far
    // shorter than this buffer. Zero falls outside that range and takes the second form, which
    // still gives a plain "0".
    char digits[400];
    const double magnitude = std::fabs(value);
    const bool ordinary = magnitude >= 1e-5 && magnitude < 1e15;
    const auto [end, error] = ordinary
        ? std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed)
        : std::to_chars(digits, digits + sizeof digits, value);
    // If the conversion fails the appended range is empty, so the line gains nothing instead of
    // stray bytes from the buffer.
    line.append(digits, error == std::errc() ? end : digits);
}

// The program's number text of a value, without the blank of its sign position.
std::string fullText(double value) {
    std::string text = numberToText(value);
    if (text.front() == ' ') text.erase(0, 1);
    return text;
}

// The value as the screens show it with `decimals`.
std::string shownText(double value, int decimals) {
    std::string text = numberToText(value);
    roundForDisplay(text, decimals);
    return text;
}

// A missing value becomes "?" whether or not every digit is wanted; `decimals` counts only when
// precise is false.
std::string textOf(std::optional<double> value, int decimals, bool precise) {
    if (!value) return "?";
    return precise ? fullText(*value) : shownText(*value, decimals);
}

// Results carry their own screen text, so there is nothing to round here. That text also stands in
// when the value is missing, even with precise set.
std::string resultText(const ResultFigure& figure, bool precise) {
    return precise && figure.value ? fullText(*figure.value) : figure.shown;
}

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

// The lines F10 writes, then the derived figures with their labels ending where the screen's
// do, so that every figure starts in column 31.
class TextBlockWriter : public CaseWriter {
public:
    TextBlockWriter(bool precise, Calculation& calculation, Output& output)
        : precise_(precise), calculation_(calculation), output_(output) {}

    void write(const CaseResult& result) override {
        std::vector<std::string> lines = calculation_.reportImage();
        // Done while the lines are still separate, because showEveryDigit replaces at most one
        // result on a line and then moves on to the next line.
        if (precise_) showEveryDigit(lines, result);
        std::string text;
        for (const std::string& line : lines) text += line + '\n';
        text += '\n';
        const auto derived = derivedFigures(result);
        // The figures come as neighbouring pairs, per inch and then per millimetre, and each pair
        // shares one line under the label of the first. The count must therefore stay even.
        for (std::size_t i = 0; i < derived.size(); i += 2) {
            constexpr std::size_t labelEnd = 30;
            // "Delay = " has 8 characters and so gets 22 blanks in front. A label with its " = "
            // must not exceed 30 characters, or the unsigned subtraction below would wrap around.
            const std::string label = std::string(derived[i].label) + " = ";
            text += std::string(labelEnd - label.size(), ' ') + label;
            text += textOf(derived[i].value, derivedDecimals, precise_) + ' ' +
                    std::string(derived[i].unit) + ", ";
            text += textOf(derived[i + 1].value, derivedDecimals, precise_) + ' ' +
                    std::string(derived[i + 1].unit) + '\n';
        }
        output_.write(text);
    }

private:
    // Each result's text on its line, found after its label, becomes the full number text.
    static void showEveryDigit(std::vector<std::string>& lines, const CaseResult& result) {
        // The search for a result starts below the line changed last. Two results with equal label
        // and text thus each get their own line, provided the results stand in the same order as
        // the lines. A result that is not found keeps its rounded text and leaves the starting
        // point where it was.
        std::size_t from = 0;
        for (const ResultFigure& figure : result.results) {
            if (!figure.value) continue;
            // Label and text are looked for together, so that the same digits on an input's line
            // are not mistaken for the result.
            const std::string shown = std::string(figure.label) + figure.shown;
            for (std::size_t i = from; i < lines.size(); ++i) {
                const std::size_t at = lines[i].find(shown);
                if (at == std::string::npos) continue;
                // Only the shown digits are exchanged; the label before them and whatever follows
                // them, such as a unit, stay.
                lines[i].replace(at + figure.label.size(), figure.shown.size(), fullText(*figure.value));
                from = i + 1;
                break;
            }
        }
    }

    bool precise_;
    Calculation& calculation_;
    Output& output_;
};

// A header row and one row per case; columns right-aligned to a fixed width so that rows can
// be written as they come (a wider text pushes the rest of its row along).
class TextTableWriter : public CaseWriter {
public:
    TextTableWriter(bool precise, Calculation& calculation, Output& output)
        : precise_(precise), calculation_(calculation), output_(output) {
        // The order here, inputs, then results, then derived figures, fixes the meaning of each
        // entry in widths_. write must go through the columns in the same order.
        std::string header;
        auto column = [&](std::string_view name) {
            // A name longer than the minimum sets the width: "delay_ps_per_in" makes its column 15
            // wide, while a four-letter name still gets 10.
            widths_.push_back(std::max<std::size_t>(name.size(), minimumWidth));
            pad(header, name, widths_.back());
        };
        for (std::string_view name : inputColumns(calculation.kind())) column(name);
        for (std::string_view name : calculation.resultNames()) column(name);
        // An empty result is enough here, as derivedFigures fills in the names even when it can
        // compute no values.
        for (const DerivedFigure& figure : derivedFigures(CaseResult{})) column(figure.name);
        header += "  warning\n";
        output_.write(header);
    }

    void write(const CaseResult& result) override {
        line_.clear();
        // One counter runs on through all three loops, matching the order in which the constructor
        // stored the widths.
        std::size_t column = 0;
        for (int field = 0; field < fieldCount; ++field)
            pad(line_, textOf(result.inputs[static_cast<std::size_t>(field)], calculation_.inputDecimals(field), precise_),
                widths_[column++]);
        for (const ResultFigure& figure : result.results)
            pad(line_, resultText(figure, precise_), widths_[column++]);
        for (const DerivedFigure& figure : derivedFigures(result))
            pad(line_, textOf(figure.value, derivedDecimals, precise_), widths_[column++]);
        line_ += "  ";
        // The dash keeps the last column from being blank, so a row has a visible entry there even
        // without a warning.
        line_ += result.warningName.empty() ? "-" : result.warningName;
        line_ += '\n';
        output_.write(line_);
    }

private:
    static constexpr std::size_t minimumWidth = 10;

    static void pad(std::string& line, std::string_view text, std::size_t width) {
        // The gap goes only between columns. The test for an empty line is what recognises the
        // first one, so the line must be cleared before a new row starts.
        if (!line.empty()) line += "  ";
        if (text.size() < width) line.append(width - text.size(), ' ');
        line += text;
    }

    bool precise_;
    Calculation& calculation_;
    Output& output_;
    std::vector<std::size_t> widths_;
    std::string line_;
};

// Numbers are written with every digit here, whatever precision the text forms were asked for. A
// missing value leaves its cell empty but keeps its comma, so later cells stay under their
// headings. Names are written without quoting and so must not contain commas, quotes or line
// breaks.
class CsvWriter : public CaseWriter {
public:
    CsvWriter(Calculation& calculation, Output& output) : calculation_(calculation), output_(output) {
        std::string header;
        for (std::string_view name : inputColumns(calculation.kind())) (header += name) += ',';
        for (std::string_view name : calculation.resultNames()) (header += name) += ',';
        for (const DerivedFigure& figure : derivedFigures(CaseResult{})) (header += figure.name) += ',';
        header += "warning\n";
        output_.write(header);
    }

    void write(const CaseResult& result) override {
        line_.clear();
        for (int field = 0; field < fieldCount; ++field) {
            appendNumber(line_, result.inputs[static_cast<std::size_t>(field)]);
            line_ += ',';
        }
        for (const ResultFigure& figure : result.results) {
            if (figure.value) appendNumber(line_, *figure.value);
            line_ += ',';
        }
        for (const DerivedFigure& figure : derivedFigures(result)) {
            if (figure.value) appendNumber(line_, *figure.value);
            line_ += ',';
        }
        // The warning's name closes the row, which is why every cell before it can end in a comma.
        // Without a warning the last cell is empty.
        line_ += result.warningName;
        line_ += '\n';
        output_.write(line_);
    }

private:
    Calculation& calculation_;
    Output& output_;
    std::string line_;
};

// Writes one complete object per case, each on its own line, with no header and no enclosing
// array. The same keys appear for every case; a figure without a value is null and is not left
// out.
class JsonWriter : public CaseWriter {
public:
    JsonWriter(Calculation& calculation, Output& output) : calculation_(calculation), output_(output) {}

    void write(const CaseResult& result) override {
        line_ = "{";
        const auto inputs = inputColumns(calculation_.kind());
        for (int field = 0; field < fieldCount; ++field) {
            appendJsonString(line_, inputs[static_cast<std::size_t>(field)]);
            line_ += ':';
            appendNumber(line_, result.inputs[static_cast<std::size_t>(field)]);
            line_ += ',';
        }
        // A result is an object holding both the number and the screen's text for it, while inputs
        // and derived figures are bare numbers.
        for (const ResultFigure& figure : result.results) {
            appendJsonString(line_, figure.name);
            line_ += ":{\"value\":";
            if (figure.value) {
                appendNumber(line_, *figure.value);
            } else {
                line_ += "null";
            }
            line_ += ",\"shown\":";
            appendJsonString(line_, figure.shown);
            line_ += "},";
        }
        for (const DerivedFigure& figure : derivedFigures(result)) {
            appendJsonString(line_, figure.name);
            line_ += ':';
            if (figure.value) {
                appendNumber(line_, *figure.value);
            } else {
                line_ += "null";
            }
            line_ += ',';
        }
        // This object is written for every case, with or without a warning, so the comma left by
        // the last figure always has something after it.
        line_ += "\"warning\":{\"code\":";
        line_ += std::to_string(result.warningCode);
        line_ += ",\"name\":";
        appendJsonString(line_, result.warningName);
        line_ += ",\"text\":";
        appendJsonString(line_, result.warningText);
        line_ += "}}\n";
        output_.write(line_);
    }

private:
    Calculation& calculation_;
    Output& output_;
    std::string line_;
};

}  // namespace

// Names, labels and units are set before anything is computed, so an early return still gives a
// full set of columns with empty values. Callers rely on the positions: even entries are per inch,
// odd ones per millimetre.
std::array<DerivedFigure, derivedFigureCount> derivedFigures(const CaseResult& result) {
    std::array<DerivedFigure, derivedFigureCount> figures = {{
        {"delay_ps_per_in", "Delay", "ps/in", {}},
        {"delay_ps_per_mm", "", "ps/mm", {}},
        {"inductance_nh_per_in", "Inductance", "nH/in", {}},
        {"inductance_nh_per_mm", "", "nH/mm", {}},
        {"capacitance_pf_per_in", "Capacitance", "pF/in", {}},
        {"capacitance_pf_per_mm", "", "pF/mm", {}},
    }};
    // Written as "not greater than zero" so that a NaN is turned away too; a plain "less than or
    // equal" test would let it through.
    if (!result.effectiveEr || !(*result.effectiveEr > 0) || !std::isfinite(*result.effectiveEr))
        return figures;
    const double secondsPerMetre = std::sqrt(*result.effectiveEr) / speedOfLight;
    // Seconds per metre to picoseconds per millimetre is 1e12 / 1e3. With an effective Er of 4
    // this gives about 6.671 ps/mm, or 169.5 ps/in.
    const double psPerMm = secondsPerMetre * 1e9;
    figures[0].value = psPerMm * millimetresPerInch;
    figures[1].value = psPerMm;
    // Delay does not depend on the impedance, so it is kept when only the other four figures
    // cannot be had.
    if (!result.lineImpedance || !(*result.lineImpedance > 0)) {
        figures[2].value = figures[3].value = figures[4].value = figures[5].value = std::nullopt;
        return figures;
    }
    // With 50 ohms and an effective Er of 4, the lines below give about 0.3336 nH/mm and 0.1334
    // pF/mm.
    const double z0 = *result.lineImpedance;
    const double nhPerMm = z0 * secondsPerMetre * 1e6;   // H/m to nH/mm
    const double pfPerMm = secondsPerMetre / z0 * 1e9;   // F/m to pF/mm
    figures[2].value = nhPerMm * millimetresPerInch;
    figures[3].value = nhPerMm;
    figures[4].value = pfPerMm * millimetresPerInch;
    figures[5].value = pfPerMm;
    // Extreme values give no figure rather than an infinity or a zero that is not one.
    for (DerivedFigure& figure : figures)
        if (figure.value && !(std::isfinite(*figure.value) && *figure.value != 0)) figure.value.reset();
    return figures;
}

void writeMessage(std::FILE* err, std::string_view message) {
    // The closing newline is added after the message has gone through printable, so that it still
    // ends the line.
    const std::string line = "korvat: " + printable(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), err);
}

// Once a write has failed, later calls do nothing. The stored error therefore stays that of the
// first failure, and callers may go on writing and check once at the end.
void Output::write(std::string_view text) {
    if (failed_) return;
    if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size() || std::ferror(stream_)) {
        failed_ = true;
        // errno is copied at once, before another library call can change it.
        error_ = errno;
        readerGone_ = errno == EPIPE;
    }
}

// A write can succeed while its bytes still wait in the stream's buffer, so a full disk or closed
// pipe may show only here. Call it after the last case, before trusting failed(). After an earlier
// failure it returns false without flushing again.
bool Output::flush() {
    if (!failed_ && (std::fflush(stream_) != 0 || std::ferror(stream_))) {
        failed_ = true;
        error_ = errno;
        readerGone_ = errno == EPIPE;
    }
    return !failed_;
}

// `severalCases` and `precise` matter only for the text format. The writer keeps references to the
// calculation and the output, so both must outlive it.
std::unique_ptr<CaseWriter> makeWriter(OutputFormat format, bool severalCases, bool precise,
                                       Calculation& calculation, Output& output) {
    switch (format) {
        case OutputFormat::csv: return std::make_unique<CsvWriter>(calculation, output);
        case OutputFormat::json: return std::make_unique<JsonWriter>(calculation, output);
        case OutputFormat::text: break;
    }
    if (severalCases) return std::make_unique<TextTableWriter>(precise, calculation, output);
    return std::make_unique<TextBlockWriter>(precise, calculation, output);
}
