#pragma once
// What a command-line calculator writes for its cases: the screen's text block, an aligned
// table, CSV or JSON lines, each with the derived figures. Written as the cases come, so that
// memory stays flat however many there are.

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/calculation.h"

// Figures engineers ask for beside Z0, from Z0 and the effective Er (Er on a stripline):
//   delay per length       sqrt(Er eff) / c
//   inductance per length  Z0 sqrt(Er eff) / c
//   capacitance per length sqrt(Er eff) / (Z0 c)
// Each per inch and per millimetre; none where the screen shows "?".
struct DerivedFigure {
    std::string_view name;   // column name: "delay_ps_per_in"
    std::string_view label;  // in the text block: "Delay"
    std::string_view unit;   // "ps/in"
    std::optional<double> value;
};
inline constexpr std::size_t derivedFigureCount = 6;
std::array<DerivedFigure, derivedFigureCount> derivedFigures(const CaseResult& result);

// Standard output or any stream: remembers the first failed write. A reader that has gone
// (a closed pipe) is told apart from other failures, which get a message.
class Output {
public:
    explicit Output(std::FILE* stream) : stream_(stream) {}
    void write(std::string_view text);
    bool flush();
    bool failed() const { return failed_; }
    bool readerGone() const { return readerGone_; }
    int error() const { return error_; }

private:
    std::FILE* stream_;
    bool failed_ = false;
    bool readerGone_ = false;
    int error_ = 0;
};

// One line on `err`: "korvat: " and the message, its control characters shown as \xNN so
// that a typed escape sequence cannot act on the terminal.
void writeMessage(std::FILE* err, std::string_view message);

enum class OutputFormat { text, csv, json };

class CaseWriter {
public:
    virtual ~CaseWriter() = default;
    virtual void write(const CaseResult& result) = 0;
};

// text with one case: the lines F10 writes below its heading, then the derived figures.
// text with several: a header row and one aligned row per case. precise: every digit.
std::unique_ptr<CaseWriter> makeWriter(OutputFormat format, bool severalCases, bool precise,
                                       Calculation& calculation, Output& output);
