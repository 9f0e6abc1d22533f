#pragma once
// Cases from CSV: a header naming options without their dashes, then one case per record.
//
//   width,er,height            header: the columns and the order of their cells
//   8mil,4.5,1.6mm             a case: the width 0.008 in, Er 4.5, h 0.0629921...
//   0.2mm,,0.8mm               an empty cell: the start-up value
//   8mul,4.5,1.6mm             bad: "FILE:4:1: width '8mul': unknown unit 'mul' ..."
//
// Cells may be quoted ("1.6 mm"), and a quoted cell may hold line ends, which then belong to
// the cell (and make it a bad value), never to a new case. Blanks around a cell, blank lines,
// CR LF line ends and a UTF-8 byte order mark are ignored. A line longer than a megabyte ends
// the input as bad: it is no table of cases.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/calculation.h"
#include "cli/diagnostics.h"
#include "cli/options.h"

namespace korvat {

class CsvCases {
public:
    // `name` is how messages call the input ("cases.csv", "standard input").
    CsvCases(std::FILE* input, std::string name, LineKind kind)
        : input_(input), name_(std::move(name)), kind_(kind) {}

    // Reads the header line; refused when it names something that is not an option of the
    // calculator, or names one twice, or is missing.
    Refusal readHeader();
    // The fields the header sets.
    const std::vector<LineOption>& columns() const { return columns_; }

    // Sets the header's fields of `entries` from the next good record (an empty cell: not
    // given); a bad record is written to `err` as one line and skipped. False at the end.
    bool next(FieldEntries& entries, std::FILE* err);
    // Reports the record read last as bad (`why` after its file and line) and counts it.
    void refuseRecord(std::string_view why, std::FILE* err);
    int badLines() const { return badLines_; }
    // A read error of the input, as errno, 0 if none.
    int readError() const { return readError_; }

private:
    struct Cell {
        std::string text;
        std::size_t column;  // 1-based, where the cell starts
    };
    bool readLine(std::string& line);
    bool readRecord();
    Refusal splitCells(std::vector<Cell>& cells) const;
    std::string where(std::size_t column) const;

    std::FILE* input_;
    std::string name_;
    LineKind kind_;
    std::vector<LineOption> columns_;
    std::string record_;
    long lineNumber_ = 0;    // of the last line read
    long recordLine_ = 0;    // where the record read last starts
    bool overlong_ = false;  // a line past the limit ended the input
    int badLines_ = 0;
    int readError_ = 0;
    std::vector<Cell> cells_;
};

}  // namespace korvat
