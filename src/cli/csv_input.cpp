#include "cli/csv_input.h"

#include <cerrno>
#include <cstring>

#include "cli/case_output.h"

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

constexpr std::string_view byteOrderMark = "\xef\xbb\xbf";

}  // namespace

std::string CsvCases::where(std::size_t column) const {
    return name_ + ":" + std::to_string(lineNumber_) + ":" + std::to_string(column) + ": ";
}

bool CsvCases::readLine() {
    line_.clear();
    int c;
    while ((c = std::getc(input_)) != EOF && c != '\n') line_ += static_cast<char>(c);
    if (c == EOF && std::ferror(input_)) readError_ = errno;
    if (c == EOF && line_.empty()) return false;
    ++lineNumber_;
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    if (lineNumber_ == 1 && line_.starts_with(byteOrderMark)) line_.erase(0, byteOrderMark.size());
    return true;
}

bool CsvCases::splitCells(std::vector<Cell>& cells, std::string& error) const {
    cells.clear();
    std::size_t i = 0;
    for (;;) {
        Cell cell{{}, i + 1};
        while (i < line_.size() && (line_[i] == ' ' || line_[i] == '\t')) ++i;
        if (i < line_.size() && line_[i] == '"') {
            cell.column = i + 1;
            ++i;
            for (;;) {
                if (i >= line_.size()) {
                    error = where(cell.column) + "a quoted cell without its closing quote";
                    return false;
                }
                if (line_[i] == '"') {
                    if (i + 1 < line_.size() && line_[i + 1] == '"') {
                        cell.text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell.text += line_[i++];
            }
            while (i < line_.size() && (line_[i] == ' ' || line_[i] == '\t')) ++i;
            if (i < line_.size() && line_[i] != ',') {
                error = where(i + 1) + "text after a quoted cell";
                return false;
            }
        } else {
            const std::size_t end = std::min(line_.find(',', i), line_.size());
            cell.text = std::string(trimmed(std::string_view(line_).substr(i, end - i)));
            i = end;
        }
        cells.push_back(std::move(cell));
        if (i >= line_.size()) return true;
        ++i;  // the comma
    }
}

bool CsvCases::readHeader(std::string& error) {
    do {
        if (!readLine()) {
            error = readError_ != 0
                ? name_ + ": " + std::strerror(readError_)
                : name_ + ": no header line (it names the options, such as " + optionNames(kind_) + ")";
            return false;
        }
    } while (trimmed(line_).empty());
    std::vector<Cell> cells;
    if (!splitCells(cells, error)) return false;
    for (const Cell& cell : cells) {
        const std::optional<LineOption> option = lineOption(kind_, cell.text);
        if (!option) {
            error = where(cell.column) + "'" + cell.text + "' is not an option of this calculator (" +
                    optionNames(kind_) + ")";
            return false;
        }
        for (const LineOption& earlier : columns_) {
            if (earlier.field == option->field) {
                error = where(cell.column) + "'" + cell.text + "' named twice";
                return false;
            }
        }
        columns_.push_back(*option);
    }
    return true;
}

bool CsvCases::next(FieldEntries& entries, std::FILE* err) {
    while (readLine()) {
        if (trimmed(line_).empty()) continue;
        std::string error;
        bool good = splitCells(cells_, error);
        if (good && cells_.size() != columns_.size()) {
            error = where(1) + std::to_string(cells_.size()) + " cells where the header has " +
                    std::to_string(columns_.size());
            good = false;
        }
        for (std::size_t i = 0; good && i < cells_.size(); ++i) {
            FieldEntry& entry = entries[static_cast<std::size_t>(columns_[i].field)];
            if (cells_[i].text.empty()) {
                entry = FieldEntry{};
                continue;
            }
            const QuantityReading reading = readQuantity(cells_[i].text, columns_[i].kind);
            if (!reading.ok) {
                error = where(cells_[i].column) + std::string(columns_[i].name) + " '" + cells_[i].text +
                        "': " + reading.error;
                good = false;
                break;
            }
            entry = {.given = true, .typed = fieldText(reading), .value = reading.value};
        }
        if (good) return true;
        ++badLines_;
        writeMessage(err, error);
    }
    return false;
}
