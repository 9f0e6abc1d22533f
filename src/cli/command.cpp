#include "cli/command.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/calculation.h"
#include "cli/case_output.h"
#include "cli/csv_input.h"
#include "cli/options.h"
#include "cli/sweep.h"

namespace {

constexpr int doneStatus = 0;
constexpr int partlyDoneStatus = 1;
constexpr int badArgumentStatus = 2;

struct ParsedCommand {
    const Subcommand* subcommand = nullptr;
    std::vector<SweptOption> swept;  // in command-line order
    OutputFormat format = OutputFormat::text;
    bool precise = false;
    bool help = false;
    std::optional<std::string> input;
};

// Reads the options; on a fault returns the message.
std::optional<std::string> parse(int argc, const char* const* argv, ParsedCommand& command) {
    const CalculatorKind kind = command.subcommand->kind;
    std::vector<std::string> seen;
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            command.help = true;
            continue;
        }
        if (!argument.starts_with("--") || argument.size() == 2)
            return "unexpected argument '" + std::string(argument) + "'";
        std::string_view name = argument.substr(2);
        std::optional<std::string_view> value;
        if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const std::string option = "--" + std::string(name);
        const std::optional<LineOption> line = lineOption(kind, name);
        if (!line && name != "format" && name != "input" && name != "precise")
            return "unknown option '" + option + "' (the options: see korvat " +
                   std::string(command.subcommand->name) + " --help)";
        for (const std::string& earlier : seen)
            if (earlier == name) return option + " given twice";
        seen.emplace_back(name);
        if (name == "precise") {
            if (value) return "--precise takes no value";
            command.precise = true;
            continue;
        }
        if (!value) {
            if (i + 1 >= argc) return option + " needs a value";
            value = argv[++i];
        }
        if (name == "format") {
            if (*value == "text") command.format = OutputFormat::text;
            else if (*value == "csv") command.format = OutputFormat::csv;
            else if (*value == "json") command.format = OutputFormat::json;
            else return "--format '" + std::string(*value) + "': not text, csv or json";
        } else if (name == "input") {
            command.input = std::string(*value);
        } else {
            SweptOption swept{line->field, option, {}};
            std::string error;
            if (!swept.values.read(*value, line->kind, error)) return option + " " + error;
            command.swept.push_back(std::move(swept));
        }
    }
    if (Combinations(command.swept).count() > maximumCases) return "more than 10^8 cases";
    return std::nullopt;
}

// The cases in order: each line of the input (or the one case without one), with every
// combination of the swept options.
class CaseSource {
public:
    CaseSource(const std::vector<SweptOption>& swept, CsvCases* csv, std::FILE* err)
        : combinations_(swept), csv_(csv), err_(err) {}

    bool next(FieldEntries& entries) {
        for (;;) {
            if (haveRow_ && combinations_.next(row_)) {
                entries = row_;
                return true;
            }
            if (!csv_) {
                if (usedOnlyRow_) return false;
                usedOnlyRow_ = true;
                haveRow_ = true;
                continue;
            }
            row_ = FieldEntries{};
            if (!csv_->next(row_, err_)) return false;
            haveRow_ = true;
            combinations_.restart();
        }
    }

private:
    Combinations combinations_;
    CsvCases* csv_;
    std::FILE* err_;
    FieldEntries row_{};
    bool haveRow_ = false;
    bool usedOnlyRow_ = false;
};

int run(const ParsedCommand& command, std::FILE* in, std::FILE* out, std::FILE* err) {
    const CalculatorKind kind = command.subcommand->kind;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened(nullptr, std::fclose);
    std::optional<CsvCases> csv;
    if (command.input) {
        const bool standardInput = *command.input == "-";
        if (!standardInput) {
            opened.reset(std::fopen(command.input->c_str(), "r"));
            if (!opened) {
                writeMessage(err, "--input '" + *command.input + "': " + std::strerror(errno));
                return badArgumentStatus;
            }
        }
        csv.emplace(standardInput ? in : opened.get(), standardInput ? "standard input" : *command.input,
                    kind);
        std::string error;
        if (!csv->readHeader(error)) {
            writeMessage(err, error);
            return badArgumentStatus;
        }
        for (const LineOption& column : csv->columns())
            for (const SweptOption& swept : command.swept)
                if (swept.field == column.field) {
                    writeMessage(err, swept.option + " is also a column of the input");
                    return badArgumentStatus;
                }
    }

    // Nobody reading any more is told by the write failing, not by the signal.
    std::signal(SIGPIPE, SIG_IGN);
    Output output(out);
    Calculation calculation(kind);
    CaseSource source(command.swept, csv ? &*csv : nullptr, err);
    // CSV writes the figures' values, not their texts.
    const bool texts = command.format != OutputFormat::csv;
    FieldEntries first, second;
    const bool haveFirst = source.next(first);
    const bool haveSecond = haveFirst && source.next(second);
    if (haveFirst || command.format == OutputFormat::csv) {
        const std::unique_ptr<CaseWriter> writer =
            makeWriter(command.format, haveSecond || !haveFirst, command.precise, calculation, output);
        if (haveFirst) writer->write(calculation.run(first, command.precise, texts));
        if (haveSecond) {
            writer->write(calculation.run(second, command.precise, texts));
            FieldEntries entries;
            while (!output.failed() && source.next(entries))
                writer->write(calculation.run(entries, command.precise, texts));
        }
    }
    output.flush();
    if (output.readerGone()) return doneStatus;
    int status = doneStatus;
    if (output.failed()) {
        writeMessage(err, std::string("cannot write the output: ") + std::strerror(output.error()));
        status = partlyDoneStatus;
    }
    if (csv && csv->readError() != 0) {
        writeMessage(err, "--input '" + *command.input + "': " + std::strerror(csv->readError()));
        status = partlyDoneStatus;
    }
    if (csv && csv->badLines() > 0) status = partlyDoneStatus;
    return status;
}

}  // namespace

std::optional<int> runSubcommand(int argc, const char* const* argv, std::FILE* in, std::FILE* out,
                                 std::FILE* err) {
    if (argc < 2) return std::nullopt;
    ParsedCommand command;
    command.subcommand = findSubcommand(argv[1]);
    if (!command.subcommand) return std::nullopt;
    if (const std::optional<std::string> error = parse(argc, argv, command)) {
        writeMessage(err, std::string(command.subcommand->name) + ": " + *error);
        return badArgumentStatus;
    }
    if (command.help) {
        Output output(out);
        output.write(subcommandHelp(*command.subcommand));
        return output.flush() || output.readerGone() ? doneStatus : partlyDoneStatus;
    }
    return run(command, in, out, err);
}
