/*
 * Turns a CSV stream into the entries of one calculation at a time. Characters are gathered into
 * lines, lines are joined into a record while a quote is open, the record is cut into cells, and
 * each cell is read as the option its column stands for. readHeader has to run before next,
 * because it fills the columns that give the cells their meaning. These steps share the record's
 * text and its starting line, from which messages take their place.
 */
#include "cli/csv_input.h"

#include <cerrno>
#include <cstring>

#include "cli/sweep.h"
#include "core/units.h"

namespace korvat {

namespace {

constexpr std::string_view byteOrderMark = "\xef\xbb\xbf";
constexpr std::size_t longestLine = 1 << 20;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Whether `text` leaves a quoted cell open: its quotes, doubled ones included, are odd.
bool quoteOpen(std::string_view text) {
    // One quote, as in 8mil,"1.6 leaves the cell open; the four of "a""b" close it.
    std::size_t quotes = 0;
    for (const char c : text) quotes += c == '"';
    return quotes % 2 == 1;
}

}  // namespace

std::string CsvCases::where(std::size_t column) const {
    return name_ + ":" + std::to_string(recordLine_) + ":" + std::to_string(column) + ": ";
}

bool CsvCases::readLine(std::string& line) {
    line.clear();
    int c;
    while ((c = std::getc(input_)) != EOF && c != '\n') {
        // Tested before the append: a line of exactly 1,048,576 bytes passes, one byte more ends
        // the input. That line is not counted, hence the lineNumber_ + 1 in next.
        if (line.size() >= longestLine) {
            overlong_ = true;
            return false;
        }
        line += static_cast<char>(c);
    }
    if (c == EOF && std::ferror(input_)) readError_ = errno;
    // A last line without a line end is still a line.
    if (c == EOF && line.empty()) return false;
    ++lineNumber_;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Left in place, the mark would become part of the first column's name, which then matches no
    // option.
    if (lineNumber_ == 1 && line.starts_with(byteOrderMark)) line.erase(0, byteOrderMark.size());
    return true;
}

// One record: a line, and the lines after it while a quoted cell is open.
bool CsvCases::readRecord() {
    if (!readLine(record_)) return false;
    recordLine_ = lineNumber_;
    std::string more;
    while (quoteOpen(record_) && readLine(more)) record_ += "\n" + more;
    return !overlong_;
}

Refusal CsvCases::splitCells(std::vector<Cell>& cells) const {
    cells.clear();
    std::size_t i = 0;
    const std::string& line = record_;
    for (;;) {
        // Columns count bytes of the record from 1: 8mil,4.5,1.6mm has cells at 1, 6 and 10.
        Cell cell{{}, i + 1};
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i < line.size() && line[i] == '"') {
            cell.column = i + 1;
            ++i;
            for (;;) {
                if (i >= line.size()) return where(cell.column) + "a quoted cell without its closing quote";
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        cell.text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell.text += line[i++];
            }
            while (i < line.size() && isBlank(line[i])) ++i;
            if (i < line.size() && line[i] != ',') return where(i + 1) + "text after a quoted cell";
        } else {
            const std::size_t end = std::min(line.find(',', i), line.size());
            cell.text = std::string(trimmedBlanks(std::string_view(line).substr(i, end - i)));
            i = end;
        }
        cells.push_back(std::move(cell));
        // Tested after the push, so a comma at the very end gives one more, empty cell.
        if (i >= line.size()) return std::nullopt;
        ++i;  // the comma
    }
}

Refusal CsvCases::readHeader() {
    do {
        if (!readRecord()) {
            // readRecord returns the same false for a read error, an overlong line and a plain
            // end, so they are told apart here.
            if (readError_ != 0) return name_ + ": " + std::strerror(readError_);
            if (overlong_) return name_ + ": a header line longer than a megabyte";
            return name_ + ": no header line (it names the options, such as " + optionNames(kind_) + ")";
        }
    } while (trimmedBlanks(record_).empty());
    std::vector<Cell> cells;
    if (Refusal refusal = splitCells(cells)) return refusal;
    for (const Cell& cell : cells) {
        const std::optional<LineOption> option = lineOption(kind_, cell.text);
        if (!option)
            return where(cell.column) + "'" + cell.text + "' is not an option of this calculator (" +
                   optionNames(kind_) + ")";
        for (const LineOption& earlier : columns_)
            if (earlier.field == option->field) return where(cell.column) + "'" + cell.text + "' named twice";
        columns_.push_back(*option);
    }
    return std::nullopt;
}

bool CsvCases::next(FieldEntries& entries, std::FILE* err) {
    while (readRecord()) {
        if (trimmedBlanks(record_).empty()) continue;
        Refusal refusal = splitCells(cells_);
        // The loop below indexes columns_ by cell, so the counts must agree first.
        if (!refusal && cells_.size() != columns_.size())
            refusal = where(1) + std::to_string(cells_.size()) + " cells where the header has " +
                      std::to_string(columns_.size());
        // Stops at the first bad cell, giving one message a record. Fields already set stay in
        // `entries` until the next good record sets every column again.
        for (std::size_t i = 0; !refusal && i < cells_.size(); ++i) {
            FieldEntry& entry = entries[static_cast<std::size_t>(columns_[i].field)];
            if (cells_[i].text.empty()) {
                entry = FieldEntry{};
                continue;
            }
            if (Refusal bad = readEntry(cells_[i].text, columns_[i], entry))
                refusal = where(cells_[i].column) + std::string(columns_[i].name) + " " + *bad;
        }
        if (!refusal) return true;
        ++badLines_;
        writeMessage(err, *refusal);
    }
    if (overlong_) {
        ++badLines_;
        writeMessage(err, name_ + ":" + std::to_string(lineNumber_ + 1) +
                              ": a line longer than a megabyte; the rest of the input is not read");
    }
    return false;
}

void CsvCases::refuseRecord(std::string_view why, std::FILE* err) {
    ++badLines_;
    writeMessage(err, name_ + ":" + std::to_string(recordLine_) + ": " + std::string(why));
}

}  // namespace korvat
