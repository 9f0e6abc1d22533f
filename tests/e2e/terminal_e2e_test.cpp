// The program in a real terminal: start, the menu, ending, signals, no terminal, resizing.

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tmux_session.h"

namespace e2e {
namespace {

constexpr const char* menuTitle = "Transmission Line Calculator";

// The screen's words on one line, as a wrapped message reads.
std::string oneLine(const std::string& screen) {
    std::string line;
    std::istringstream words(screen);
    for (std::string word; words >> word;) line += (line.empty() ? "" : " ") + word;
    return line;
}

// After the program has ended: its status printed by the wrapper, and the terminal back in
// line mode with echo and a visible cursor.
void expectRestored(const TmuxSession& tmux, int status) {
    const std::string marker = "EXIT=" + std::to_string(status);
    ASSERT_TRUE(tmux.waitFor([&](const std::string& s) {
        return s.find(marker) != std::string::npos && s.find("icanon") != std::string::npos;
    }));
    const std::string screen = tmux.screen();
    EXPECT_TRUE(sttyShows(screen, "echo")) << screen;
    EXPECT_TRUE(sttyShows(screen, "icanon")) << screen;
    EXPECT_FALSE(sttyShows(screen, "-echo")) << screen;
    EXPECT_FALSE(sttyShows(screen, "-icanon")) << screen;
    EXPECT_EQ(tmux.format("#{cursor_flag}"), "1");
    EXPECT_EQ(tmux.format("#{alternate_on}"), "0");
    EXPECT_EQ(screen.find("core"), std::string::npos) << screen;
}

TEST(Terminal, StartsWithTheMenu) {
    TmuxSession tmux(korvatThenReport());
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    const struct {
        int row, column;
        std::string text;
    } rows[] = {
        {1, 26, "Transmission Line Calculator"}, {7, 14, "(1)     Analyze Microstrip"},
        {8, 14, "(2)     Design Microstrip"},     {10, 14, "(3)     Analyze Stripline"},
        {11, 14, "(4)     Design Stripline"},     {13, 14, "(Q)     Exit Program"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(tmux.row(r.row).substr(r.column - 1, r.text.size()), r.text) << "row " << r.row;
        EXPECT_EQ(tmux.row(r.row).substr(0, r.column - 1), std::string(r.column - 1, ' '));
    }
    // Bright white (15) on blue (1) for the title; tmux writes them as SGR 97 and 44.
    const std::string coloured = tmux.colouredScreen();
    EXPECT_NE(coloured.find("\033[97m" + std::string(menuTitle)), std::string::npos) << coloured;
    EXPECT_NE(coloured.substr(0, coloured.find('\n')).find("\033[44m"), std::string::npos);
}

TEST(Terminal, DrawsCodePage437AsUnicodeAndShowsTheCursorWhereTheConsoleHasIt) {
    TmuxSession tmux(korvatThenReport());
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    tmux.sendKeys({"1", "Enter"});  // Analyze Microstrip, on to the Er field
    EXPECT_TRUE(tmux.waitFor("(FR-4 is ≈ 4.8)"));  // character 247
    // Visible at row 7, column 39; the cursor is placed at the end of an update, so poll.
    const auto paneShows = [&tmux](const char* format, const char* expected) {
        return [&tmux, format, expected](const std::string&) {
            return tmux.format(format) == expected;
        };
    };
    EXPECT_TRUE(tmux.waitFor(paneShows("#{cursor_flag} #{cursor_x},#{cursor_y}", "1 38,6"),
                             defaultTimeout, "the cursor in the Er field"));
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    // The editor hid the cursor on leaving, and the menu leaves it hidden.
    EXPECT_TRUE(tmux.waitFor(paneShows("#{cursor_flag}", "0"), defaultTimeout, "a hidden cursor"));
}

TEST(Terminal, EndingKeysRestoreTheTerminal) {
    for (const char* key : {"q", "Q", "Escape"}) {
        SCOPED_TRACE(key);
        TmuxSession tmux(korvatThenReport());
        ASSERT_TRUE(tmux.started());
        ASSERT_TRUE(tmux.waitFor(menuTitle));
        tmux.sendKeys({key});
        expectRestored(tmux, 0);
    }
}

TEST(Terminal, SignalsRestoreTheTerminalAndEndByTheSignal) {
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        TmuxSession tmux(korvatThenReport());
        ASSERT_TRUE(tmux.started());
        ASSERT_TRUE(tmux.waitFor(menuTitle));
        const std::vector<pid_t> korvat = tmux.processes("korvat");
        ASSERT_EQ(korvat.size(), 1u);
        ASSERT_EQ(::kill(korvat[0], number), 0);
        expectRestored(tmux, 128 + number);
        for (const auto& entry : std::filesystem::directory_iterator(tmux.directory()))
            EXPECT_EQ(entry.path().filename().string().rfind("core", 0), std::string::npos);
    }
}

TEST(Terminal, WithoutATerminalOneLineOnStandardErrorAndStatusOne) {
    const struct {
        const char* name;
        bool discardOutput;
    } cases[] = {{"stdin and stdout /dev/null", true}, {"stdout a pipe", false}};
    for (const auto& c : cases) {
        const Outcome outcome = runProgram({korvatBinary()}, {}, c.discardOutput);
        EXPECT_EQ(outcome.exitStatus, 1) << c.name;
        EXPECT_EQ(outcome.out, "") << c.name;
        EXPECT_TRUE(outcome.err.starts_with("korvat: ")) << c.name << ": " << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << c.name << ": " << outcome.err;
    }
}

TEST(Terminal, UnusableTerminalTypesEndWithOneLineAndStatusOne) {
    for (const char* setting : {"TERM=no-such-terminal", "TERM=dumb", "unset TERM;"}) {
        SCOPED_TRACE(setting);
        TmuxSession tmux(std::string(setting) + " " + shellQuote(korvatBinary()) +
                         " 2>errors; echo EXIT=$?; wc -l <errors; cat errors" +
                         std::string(holdPane));
        ASSERT_TRUE(tmux.started());
        // The status, then the count of lines on standard error, then the line itself.
        EXPECT_TRUE(tmux.waitFor("EXIT=1\n1\nkorvat: "));
    }
}

// Keypad keys in application mode, Alt with a key and Ctrl-J all start like Esc or Enter on
// the wire; none of them may leave a field or end the program.
TEST(Terminal, KeysThatBeginWithEscAreNotEsc) {
    TmuxSession tmux(korvatThenReport());
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    tmux.sendKeys({"KP1", "M-x", "C-j"});
    tmux.type("1");
    ASSERT_TRUE(tmux.waitFor("Analyze Microstrip"));
    tmux.type("7");
    tmux.sendKeys({"M-x", "C-j", "KP5", "KP+", "KPEnter"});
    ASSERT_TRUE(tmux.waitFor("The Board Dielectric Constant"));
    // "75+" was typed (keypad keys type what is printed on them); the field reads the number
    // up to the "+".
    EXPECT_EQ(tmux.row(6).substr(24, 17), " Line width = 75 ");
    EXPECT_EQ(tmux.screen().find("EXIT="), std::string::npos);
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    tmux.type("q");
    expectRestored(tmux, 0);
}

TEST(Terminal, SmallWindowAsksToBeEnlargedAndIgnoresKeys) {
    const struct {
        int width, height;
    } sizes[] = {{79, 25}, {80, 24}, {40, 10}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        TmuxSession tmux(korvatThenReport());
        ASSERT_TRUE(tmux.started());
        ASSERT_TRUE(tmux.waitFor(menuTitle));
        const std::string before = tmux.colouredScreen();
        tmux.resize(size.width, size.height);
        ASSERT_TRUE(tmux.waitFor("enlarge"));
        EXPECT_EQ(tmux.screen().find(menuTitle), std::string::npos);
        tmux.type("q");  // ignored while the window is too small
        // The request for a new size is drawn only once all keys that came before are read.
        const int width = size.width - 1, height = size.height - 1;
        tmux.resize(width, height);
        ASSERT_TRUE(tmux.waitFor(
            [&](const std::string& screen) {
                return oneLine(screen).find("has " + std::to_string(width) + " by " +
                                            std::to_string(height) + ".") != std::string::npos;
            },
            defaultTimeout, "the request for the new size"));
        tmux.resize(80, 25);
        ASSERT_TRUE(tmux.waitFor(menuTitle));
        EXPECT_EQ(tmux.colouredScreen(), before);
        EXPECT_EQ(tmux.screen().find("EXIT="), std::string::npos);
        tmux.type("q");
        expectRestored(tmux, 0);
    }
}

TEST(Terminal, StartedInASmallWindowShowsTheMenuOnceEnlarged) {
    TmuxSession tmux(korvatThenReport(), {.width = 60, .height = 20});
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor("enlarge"));
    tmux.resize(80, 25);
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    EXPECT_EQ(tmux.row(7).substr(13, 26), "(1)     Analyze Microstrip");
}

TEST(Terminal, LargerWindowShowsTheScreenAtTheTopLeft) {
    TmuxSession tmux(korvatThenReport(), {.width = 100, .height = 30});
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    EXPECT_EQ(tmux.row(1).substr(25, 28), menuTitle);
    EXPECT_EQ(tmux.row(13).substr(13, 20), "(Q)     Exit Program");
}

}  // namespace
}  // namespace e2e
