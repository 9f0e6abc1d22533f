// The command line: --help, -h and --version answer without a terminal; any other argument is
// refused with one line and status 2 before the terminal is touched.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "tmux_session.h"

namespace e2e {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(CommandLine, HelpIsAUsageOnStandardOutput) {
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
    } cases[] = {
        {{"--help"}, {}},
        {{"-h"}, {}},
        {{"--help"}, {"TERM"}},       // no terminal type either
        {{"--version", "-h"}, {}},    // help wins, whatever the order
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {korvatBinary()};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(c.arguments.front() + (c.environment.empty() ? "" : ", TERM unset"));
        const Outcome outcome = runProgram(argv, c.environment);
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_EQ(outcome.err, "");
        const std::vector<std::string> lines = linesOf(outcome.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "Usage: korvat [-h | --help | --version]");
        // Short of the last column, where an 80-column terminal would wrap.
        for (const std::string& line : lines) EXPECT_LE(line.size(), 79u) << line;
        // What it is, that it takes nothing, the keys, the print file, the statuses.
        for (const char* part : {"transmission-line calculator", "takes no arguments",
                                 "Analyze Microstrip", "Design Stripline", "Q, Esc", "F10",
                                 "korvat.prn", "Exit status: 0", "128+n when ended by signal n"})
            EXPECT_NE(outcome.out.find(part), std::string::npos) << part;
    }
}

TEST(CommandLine, VersionIsTheOneOnTheTitlePanel) {
    for (const std::vector<std::string>& environment : {std::vector<std::string>{},
                                                         std::vector<std::string>{"TERM"}}) {
        const Outcome outcome = runProgram({korvatBinary(), "--version"}, environment);
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_EQ(outcome.out,
                  "korvat 2.0\nCopyright (c) 2026 the KORVAT developers; MIT License\n");
        EXPECT_EQ(outcome.err, "");
    }
}

TEST(CommandLine, AnyOtherArgumentIsOneLineOnStandardErrorAndStatusTwo) {
    const struct {
        std::vector<std::string> arguments;
        std::string named;  // as the message shows it
    } cases[] = {
        {{"--bogus"}, "'--bogus'"},
        {{"-v"}, "'-v'"},
        {{"input.txt"}, "'input.txt'"},
        {{""}, "''"},
        {{"--help", "extra"}, "'extra'"},
        {{"--version", "--verbose"}, "'--verbose'"},
        // Control characters are shown, not sent to whatever displays the message.
        {{"\x1b[2J\x07"}, "'\\x1b[2J\\x07'"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {korvatBinary()};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(c.named);
        const Outcome outcome = runProgram(argv);
        EXPECT_EQ(outcome.exitStatus, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err,
                  "korvat: unknown argument " + c.named + " (korvat takes none); see korvat --help\n");
    }
}

// In a terminal a bad argument writes its line and nothing else: no escape sequence reaches
// the terminal and its modes are as they were.
TEST(CommandLine, BadArgumentInATerminalLeavesItUntouched) {
    TmuxSession tmux("stty -a >before; read go; " + shellQuote(korvatBinary()) +
                     " --bogus; echo EXIT=$?; stty -a >after; cmp -s before after && echo SAME" +
                     std::string(holdPane));
    ASSERT_TRUE(tmux.started());
    const std::filesystem::path written = tmux.directory() / "written";
    tmux.recordOutput(written);
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("SAME"));
    // The recording lags the screen.
    std::string bytes;
    EXPECT_TRUE(tmux.waitFor(
        [&](const std::string&) {
            return (bytes = fileBytes(written)).find("SAME") != std::string::npos;
        },
        defaultTimeout, "the recorded output"));
    EXPECT_NE(bytes.find("korvat: unknown argument '--bogus'"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("EXIT=2"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find('\x1b'), std::string::npos) << bytes;
    EXPECT_EQ(tmux.format("#{alternate_on}"), "0");
}

TEST(CommandLine, HelpInATerminalIsPrintedAndTheShellGoesOn) {
    TmuxSession tmux(shellQuote(korvatBinary()) + " --help; echo EXIT=$?" + std::string(holdPane));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor("EXIT=0"));
    EXPECT_NE(tmux.screen().find("ended by signal n.\nEXIT=0"), std::string::npos) << tmux.screen();
    EXPECT_EQ(tmux.format("#{alternate_on}"), "0");
}

}  // namespace
}  // namespace e2e
