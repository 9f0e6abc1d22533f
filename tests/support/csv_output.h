#pragma once
// A command line's CSV output read back by column name, and its numbers read exactly.
//
//   const CsvTable t = csvTable(runCli({"korvat", "am", "--width", "4mil,8mil", "--format", "csv"}));
//   t.rows.size()          -> 2
//   t.value("z0_ohm", 1)   -> the second case's Z0, every digit
//   t.text("warning")      -> "" (the first case's cell as written)

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "support/cli_run.h"

namespace korvat {

// The cells of one CSV line (the writers quote nothing a number needs).
inline std::vector<std::string> cellsOf(const std::string& line) {
    std::vector<std::string> cells;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

// The whole text as a double, or NaN and a failed expectation naming it.
inline double readDouble(const std::string& text) {
    double value = std::nan("");
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << "'" << text << "'";
    return value;
}

struct CsvTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    bool has(const std::string& name) const {
        return std::find(header.begin(), header.end(), name) != header.end();
    }
    // The cell of column `name` in data row `row` (from 0), or a text saying what is missing.
    std::string text(const std::string& name, std::size_t row = 0) const {
        const auto at = std::find(header.begin(), header.end(), name);
        if (at == header.end()) return "<no column " + name + ">";
        if (row >= rows.size()) return "<no row " + std::to_string(row) + ">";
        return rows[row].at(static_cast<std::size_t>(at - header.begin()));
    }
    double value(const std::string& name, std::size_t row = 0) const { return readDouble(text(name, row)); }
    // Column `name` of every row.
    std::vector<std::string> column(const std::string& name) const {
        std::vector<std::string> cells;
        for (std::size_t row = 0; row < rows.size(); ++row) cells.push_back(text(name, row));
        return cells;
    }
};

inline CsvTable csvTable(const CliOutcome& outcome) {
    CsvTable table;
    const std::vector<std::string> lines = outcome.lines();
    if (lines.empty()) return table;
    table.header = cellsOf(lines[0]);
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (!lines[i].empty()) table.rows.push_back(cellsOf(lines[i]));
    return table;
}

}  // namespace korvat
