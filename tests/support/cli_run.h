#pragma once
// Runs the program's command line in the test process, with standard input, output and error
// in temporary files.
//
//   const CliOutcome outcome = runCli({"korvat", "am", "--width", "8mil"});
//   outcome.status  -> 0        outcome.lines()  -> the output's lines, without their LF

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace korvat {

struct CliOutcome {
    int status = -1;
    std::string out;
    std::string err;
    std::vector<std::string> lines() const {
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < out.size();) {
            std::size_t end = out.find('\n', at);
            if (end == std::string::npos) end = out.size();
            lines.push_back(out.substr(at, end - at));
            at = end + 1;
        }
        return lines;
    }
};

inline std::string readWhole(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[1 << 14];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    return text;
}

inline CliOutcome runCli(const std::vector<std::string>& arguments, const std::string& input = "") {
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    std::rewind(in);
    CliOutcome outcome;
    const std::optional<int> status =
        answerCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err);
    outcome.status = status.value_or(-1);
    outcome.out = readWhole(out);
    outcome.err = readWhole(err);
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    return outcome;
}

}  // namespace korvat
