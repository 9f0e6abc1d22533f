// The program in a real terminal: start, the menu, ending, signals, no terminal, resizing.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "support/file_bytes.h"
#include "support/shown_bytes.h"
#include "tmux_session.h"

namespace korvat {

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

TEST(Terminal, StartsWithTheMenu) {
    TmuxSession tmux(korvatThenReport());
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    const struct {
        int row, column;
        std::string text;
    } rows[] = {
        {1, 26, "Transmission Line Calculator"}, {7, 14, "(1)     Analyze Microstrip"},
        {8, 14, "(2)     Design Microstrip"},    {10, 14, "(3)     Analyze Stripline"},
        {11, 14, "(4)     Design Stripline"},    {13, 14, "(Q)     Exit Program"},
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
    tmux.sendKeys({"1", "Enter"});                 // Analyze Microstrip, on to the Er field
    EXPECT_TRUE(tmux.waitFor("(FR-4 is ≈ 4.8)"));  // character 247
    // Visible at row 7, column 39; the cursor is placed at the end of an update, so poll.
    const auto paneShows = [&tmux](const char* format, const char* expected) {
        return [&tmux, format, expected](const std::string&) { return tmux.format(format) == expected; };
    };
    EXPECT_TRUE(tmux.waitFor(paneShows("#{cursor_flag} #{cursor_x},#{cursor_y}", "1 38,6"), defaultTimeout,
                             "the cursor in the Er field"));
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
                         " 2>errors; echo EXIT=$?; wc -l <errors; cat errors" + std::string(holdPane));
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
    // At the menu the keypad's 1 is the first choice, as the key 1 is.
    tmux.sendKeys({"M-x", "C-j", "KP1"});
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
    const struct { int width, height; } sizes[] = {{79, 25}, {80, 24}, {40, 10}};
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
                return oneLine(screen).find("has " + std::to_string(width) + " by " + std::to_string(height) +
                                            ".") != std::string::npos;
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

TEST(Terminal, SmallWindowSaysTheSizeNeededAndHowToEnd) {
    for (const auto& [width, height] : {std::pair{20, 6}, std::pair{12, 3}, std::pair{79, 25}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // The shell survives the Ctrl-C that the terminal sends to the whole foreground group.
        TmuxSession tmux("trap true INT; " + korvatThenReport(), {.width = width, .height = height});
        ASSERT_TRUE(tmux.started());
        ASSERT_TRUE(tmux.waitFor([](const std::string& screen) {
            const std::string text = oneLine(screen);
            return text.find("80x25") != std::string::npos && text.find("Ctrl-C") != std::string::npos;
        }));
        tmux.resize(80, 25);  // room for the status lines
        ASSERT_TRUE(tmux.waitFor(menuTitle));
        tmux.sendKeys({"C-c"});
        expectRestored(tmux, 128 + SIGINT);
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

// ---------------------------------------------------------------------------------------------
// Raw key bytes under several terminal types: every common encoding acts, whatever TERM says.

// The width field of Analyze Microstrip as the editor should leave it: text, cursor, mode.
struct FieldModel {
    std::string text;
    std::size_t at = 0;
    bool insert = true;

    void type(char c) {
        if (insert || at == text.size()) {
            text.insert(at, 1, c);
        } else {
            text[at] = c;
        }
        ++at;
    }
};

using FieldStep = void (*)(FieldModel&);

struct EncodedKey {
    const char* name;
    std::string bytes;
    FieldStep step;  // what the key does to the field; a digit typed after it shows it acted
};

void home(FieldModel& f) { f.at = 0; }
void end(FieldModel& f) { f.at = f.text.size(); }
void left(FieldModel& f) { f.at = f.at > 0 ? f.at - 1 : 0; }
void right(FieldModel& f) { f.at = std::min(f.at + 1, f.text.size()); }
void del(FieldModel& f) {
    if (f.at < f.text.size()) f.text.erase(f.at, 1);
}
void backspace(FieldModel& f) {
    if (f.at == 0) return;
    f.text.erase(--f.at, 1);
}
void insertKey(FieldModel& f) { f.insert = !f.insert; }
void nothing(FieldModel&) {}
template <char C>
void typed(FieldModel& f) {
    f.type(C);
}

const std::vector<EncodedKey>& fieldKeys() {
    static const std::vector<EncodedKey> keys = {
        {"CSI D", "\033[D", left},
        {"CSI C", "\033[C", right},
        {"SS3 D", "\033OD", left},
        {"SS3 C", "\033OC", right},
        {"CSI H", "\033[H", home},
        {"CSI F", "\033[F", end},
        {"SS3 H", "\033OH", home},
        {"SS3 F", "\033OF", end},
        {"CSI 1~", "\033[1~", home},
        {"CSI 4~", "\033[4~", end},
        {"CSI 7~", "\033[7~", home},
        {"CSI 8~", "\033[8~", end},
        {"CSI 2~", "\033[2~", insertKey},
        {"CSI 2~ again", "\033[2~", insertKey},
        {"CSI 3~", "\033[3~", del},
        {"DEL", "\x7f", backspace},
        {"BS", "\x08", backspace},
        {"SS3 p", "\033Op", typed<'0'>},
        {"SS3 q", "\033Oq", typed<'1'>},
        {"SS3 r", "\033Or", typed<'2'>},
        {"SS3 s", "\033Os", typed<'3'>},
        {"SS3 t", "\033Ot", typed<'4'>},
        {"SS3 u", "\033Ou", typed<'5'>},
        {"SS3 v", "\033Ov", typed<'6'>},
        {"SS3 w", "\033Ow", typed<'7'>},
        {"SS3 x", "\033Ox", typed<'8'>},
        {"SS3 y", "\033Oy", typed<'9'>},
        {"SS3 n", "\033On", typed<'.'>},
        {"SS3 k", "\033Ok", typed<'+'>},
        {"SS3 m", "\033Om", typed<'-'>},
        {"SS3 j", "\033Oj", typed<'*'>},
        {"SS3 o", "\033Oo", typed<'/'>},
        {"SS3 X", "\033OX", typed<'='>},
        // Keys the calculators have no use for: read whole, nothing reaches the field.
        {"SS3 P", "\033OP", nothing},
        {"SS3 Q", "\033OQ", nothing},
        {"SS3 R", "\033OR", nothing},
        {"SS3 S", "\033OS", nothing},
        {"CSI 11~", "\033[11~", nothing},
        {"CSI 12~", "\033[12~", nothing},
        {"CSI 13~", "\033[13~", nothing},
        {"CSI 14~", "\033[14~", nothing},
        {"CSI [A", "\033[[A", nothing},
        {"CSI [B", "\033[[B", nothing},
        {"CSI [C", "\033[[C", nothing},
        {"CSI [D", "\033[[D", nothing},
        {"CSI [E", "\033[[E", nothing},
        {"CSI 15~", "\033[15~", nothing},
        {"CSI 17~", "\033[17~", nothing},
        {"CSI 18~", "\033[18~", nothing},
        {"CSI 19~", "\033[19~", nothing},
        {"CSI 23~", "\033[23~", nothing},
        {"CSI 24~", "\033[24~", nothing},
        {"CSI 1;5D", "\033[1;5D", nothing},
        {"CSI 1;2R", "\033[1;2R", nothing},
        {"CSI 15;5~", "\033[15;5~", nothing},
        {"CSI ?1;2c", "\033[?1;2c", nothing},
        {"CSI 5;9R", "\033[5;9R", nothing},
        {"CSI <0;3;4M", "\033[<0;3;4M", nothing},
        {"OSC", "\033]11;rgb:0/0/0\a", nothing},
        {"Alt-x", "\033x", nothing},
        {"Alt-Up", "\033\033[A", nothing},
        {"Ctrl-J", "\n", nothing},
        {"Ctrl-S", "\x13", nothing},
        {"Ctrl-Q", "\x11", nothing},
        {"euro", "\xe2\x82\xac", nothing},
    };
    return keys;
}

std::string fieldText(const TmuxSession& tmux) {
    std::string text = tmux.row(6).substr(38, 20);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

class TerminalTypeTest : public ::testing::TestWithParam<std::string> {};

TEST_P(TerminalTypeTest, EveryCommonKeyEncodingActs) {
    TmuxSession tmux(korvatThenReport(GetParam()));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    tmux.sendBytes("\033Oq");  // keypad 1 opens the first calculator
    ASSERT_TRUE(tmux.waitFor("Analyze Microstrip"));

    FieldModel field;
    const auto shows = [&](const std::string& what) {
        const std::string cursor = std::to_string(38 + field.at) + ",5";
        return tmux.waitFor(
            [&](const std::string&) {
                return fieldText(tmux) == field.text && tmux.format("#{cursor_x},#{cursor_y}") == cursor;
            },
            defaultTimeout, what + " leaving \"" + field.text + "\" at " + cursor);
    };
    tmux.type("1234");
    for (char c : std::string("1234")) field.type(c);
    ASSERT_TRUE(shows("typing"));
    char marker = '0';
    for (const EncodedKey& key : fieldKeys()) {
        if (field.text.size() > 14) {  // keep within the 20 columns of the editor
            tmux.sendBytes("\033[F" + std::string(20, '\x7f'));
            field = FieldModel{"", 0, field.insert};
            ASSERT_TRUE(shows("clearing"));
        }
        key.step(field);
        marker = marker == '9' ? '1' : static_cast<char>(marker + 1);
        field.type(marker);
        tmux.sendBytes(key.bytes + std::string(1, marker));
        ASSERT_TRUE(shows(key.name)) << GetParam();
    }

    // Down and Up move between fields; keypad Enter is Enter.
    const auto cursorRow = [&](int row) {
        return tmux.waitFor(
            [&](const std::string&) { return tmux.format("#{cursor_y}") == std::to_string(row - 1); },
            defaultTimeout, "the cursor on row " + std::to_string(row));
    };
    for (const std::string down : {"\033[B", "\033OB", "\033OM"}) {
        tmux.sendBytes(down);
        ASSERT_TRUE(cursorRow(7)) << GetParam() << " " << shown(down);
        tmux.sendBytes("\033OA");
        ASSERT_TRUE(cursorRow(6)) << GetParam();
        tmux.sendBytes("\033[B");
        ASSERT_TRUE(cursorRow(7)) << GetParam();
        tmux.sendBytes("\033[A");
        ASSERT_TRUE(cursorRow(6)) << GetParam();
    }

    // F9 from its escape: the width is calculated and the cursor stays.
    tmux.sendBytes("\033[F" + std::string(20, '\x7f') + "0.1\033[20~");
    ASSERT_TRUE(tmux.waitFor("Z0 = 52.7444")) << GetParam();

    // F10, and the notice goes on any key, even one the program otherwise ignores.
    for (const std::string anyKey : {"\033x", "\033[1;5D", "\033[1;2R", "\033Ou", "\xe2\x82\xac", "\n"}) {
        tmux.sendBytes("\033[21~");
        ASSERT_TRUE(tmux.waitFor("Press a Key to Continue")) << GetParam();
        tmux.sendBytes(anyKey);
        ASSERT_TRUE(tmux.waitFor([](const std::string& s) {
            return s.find("Press a Key to Continue") == std::string::npos &&
                   s.find("Z0 = 52.7444") != std::string::npos;
        })) << GetParam()
            << " " << shown(anyKey);
    }

    // A lone Esc still leaves; at the menu it ends the program.
    tmux.sendBytes("\033");
    ASSERT_TRUE(tmux.waitFor(menuTitle)) << GetParam();
    tmux.sendBytes("\033");
    expectRestored(tmux, 0);
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalTypeTest,
                         ::testing::Values("screen-256color", "tmux-256color", "xterm-256color", "linux",
                                           "vt100", "vt220", "rxvt-unicode"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

// ---------------------------------------------------------------------------------------------
// Signals, Ctrl-Z and flow control, with the terminal's modes checked afterwards (a signal
// while the report waits for a spooler is in print_file_e2e_test.cpp).

// The terminal's modes as `stty -a` shows them for the pane, read while the program runs.
std::string paneModes(const TmuxSession& tmux) {
    return runProgram({"stty", "-F", tmux.format("#{pane_tty}"), "-a"}).out;
}

std::string processState(pid_t pid) {
    const std::string text = readProcFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = text.rfind(')');
    return close == std::string::npos ? "" : text.substr(close + 2, 1);
}

// No core files in the tests' directories, and QUIT and the crash signals would write them.
std::string withoutCores(const std::string& command) { return "ulimit -c 0; " + command; }

// A signal's short name for a test's name: TERM, RTMIN, RTMAX.
std::string signalName(int number) {
    if (number == SIGRTMIN) return "RTMIN";
    if (number == SIGRTMAX) return "RTMAX";
    const char* name = sigabbrev_np(number);
    return name != nullptr ? name : std::to_string(number);
}

// How long a signalled program may take to end and give the terminal back: a case that fails
// fails on its own, naming its signal, well within the test's time limit.
constexpr auto endingTimeout = 3s;

struct EndingSignalCase {
    int number;
    const char* where;  // "menu", "field" or "notice"
};

void PrintTo(const EndingSignalCase& c, std::ostream* out) {
    *out << signalName(c.number) << " at the " << c.where;
}

class EveryEndingSignal : public ::testing::TestWithParam<EndingSignalCase> {};

TEST_P(EveryEndingSignal, RestoresTheTerminalAndEndsByIt) {
    const EndingSignalCase c = GetParam();
    TmuxSession tmux(withoutCores(korvatThenReport()));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    if (std::string(c.where) != "menu") {
        tmux.type("1");
        ASSERT_TRUE(tmux.waitFor("Analyze Microstrip"));
    }
    if (std::string(c.where) == "notice") {
        tmux.sendKeys({"F10"});
        ASSERT_TRUE(tmux.waitFor("Press a Key to Continue"));
    }
    EXPECT_TRUE(sttyShows(paneModes(tmux), "-ixon"));  // flow control off while running
    const std::vector<pid_t> korvat = tmux.processes("korvat");
    ASSERT_EQ(korvat.size(), 1u);
    ASSERT_EQ(::kill(korvat[0], c.number), 0);
    expectRestored(tmux, 128 + c.number, endingTimeout);
    EXPECT_TRUE(sttyShows(tmux.screen(), "ixon"));
    EXPECT_EQ(tmux.format("#{keypad_flag}#{keypad_cursor_flag}"), "00");
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, EveryEndingSignal,
    ::testing::Values(EndingSignalCase{SIGQUIT, "field"}, EndingSignalCase{SIGUSR1, "menu"},
                      EndingSignalCase{SIGUSR2, "field"}, EndingSignalCase{SIGPIPE, "notice"},
                      EndingSignalCase{SIGALRM, "field"}, EndingSignalCase{SIGVTALRM, "menu"},
                      EndingSignalCase{SIGPROF, "field"}, EndingSignalCase{SIGIO, "menu"},
                      EndingSignalCase{SIGPWR, "field"}, EndingSignalCase{SIGXCPU, "menu"},
                      EndingSignalCase{SIGXFSZ, "notice"}, EndingSignalCase{SIGSYS, "field"},
                      EndingSignalCase{SIGRTMIN, "field"}, EndingSignalCase{SIGRTMAX, "menu"},
                      EndingSignalCase{SIGSEGV, "field"}, EndingSignalCase{SIGABRT, "menu"},
                      EndingSignalCase{SIGTERM, "notice"}, EndingSignalCase{SIGHUP, "notice"}),
    [](const auto& info) { return signalName(info.param.number) + "_at_" + info.param.where; });

// A shell with job control: Ctrl-Z gives its terminal back, `fg` brings the program back.
std::string stoppedThen(const std::string& afterwards) {
    return "bash --norc --noprofile -c " +
           shellQuote("set -m; " + shellQuote(korvatBinary()) + "; echo STOPPED=$?; stty -a; " +
                      "read line; " + afterwards) +
           std::string(holdPane);
}

void expectGivenBack(const TmuxSession& tmux) {
    ASSERT_TRUE(tmux.waitFor([](const std::string& s) {
        return s.find("STOPPED=148") != std::string::npos && s.find("icanon") != std::string::npos;
    }));
    const std::string screen = tmux.screen();
    for (const char* mode : {"echo", "icanon", "ixon"}) EXPECT_TRUE(sttyShows(screen, mode)) << mode;
    EXPECT_EQ(tmux.format("#{alternate_on}#{cursor_flag}#{keypad_flag}#{keypad_cursor_flag}"), "0100");
}

// The screen with its colours and where the cursor stands: what a redraw must give back.
std::string screenAndCursor(const TmuxSession& tmux) {
    return tmux.colouredScreen() + tmux.format("cursor #{cursor_x},#{cursor_y}");
}

// Another program writes on the program's terminal, behind its back.
bool writeOnTheTerminal(const TmuxSession& tmux, std::string_view bytes) {
    const int tty = ::open(tmux.format("#{pane_tty}").c_str(), O_WRONLY | O_CLOEXEC);
    if (tty < 0) return false;
    const bool written = ::write(tty, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(tty);
    return written;
}

TEST(Terminal, CtrlZGivesTheTerminalBackAndFgRedrawsTheScreen) {
    TmuxSession tmux(stoppedThen("fg; echo EXIT=$?; stty -a"));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    tmux.type("1");
    ASSERT_TRUE(tmux.waitFor("Analyze Microstrip"));
    tmux.type("12");
    ASSERT_TRUE(tmux.waitFor("Line width = 12"));
    const std::string before = screenAndCursor(tmux);
    tmux.sendKeys({"C-z"});
    expectGivenBack(tmux);
    tmux.sendKeys({"Enter"});  // on to fg
    ASSERT_TRUE(tmux.waitFor([&](const std::string&) { return screenAndCursor(tmux) == before; },
                             defaultTimeout, "the screen as it was"));
    EXPECT_EQ(tmux.format("#{alternate_on}#{keypad_flag}"), "11");
    EXPECT_TRUE(sttyShows(paneModes(tmux), "-ixon"));
    tmux.type("3");
    ASSERT_TRUE(tmux.waitFor("Line width = 123"));
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    tmux.type("q");
    expectRestored(tmux, 0);
}

TEST(Terminal, SignalsEndTheProgramWhileItIsStopped) {
    for (int number : {SIGTERM, SIGHUP, SIGINT, SIGUSR1}) {
        SCOPED_TRACE(number);
        TmuxSession tmux(stoppedThen("wait %1; echo WAIT=$?"));
        ASSERT_TRUE(tmux.started());
        ASSERT_TRUE(tmux.waitFor(menuTitle));
        const std::vector<pid_t> korvat = tmux.processes("korvat");
        ASSERT_EQ(korvat.size(), 1u);
        tmux.sendKeys({"C-z"});
        expectGivenBack(tmux);
        ASSERT_EQ(processState(korvat[0]), "T");
        // A plain kill, with no SIGCONT after it as some shells send.
        ASSERT_EQ(::kill(korvat[0], number), 0);
        ASSERT_TRUE(tmux.waitFor(
            [&](const std::string&) {
                const std::string state = processState(korvat[0]);
                return state.empty() || state == "Z";
            },
            defaultTimeout, "the program gone"));
        tmux.sendKeys({"Enter"});
        EXPECT_TRUE(tmux.waitFor("WAIT=" + std::to_string(128 + number)));
        EXPECT_EQ(tmux.format("#{alternate_on}#{cursor_flag}"), "01");
    }
}

TEST(Terminal, ContinuedInTheBackgroundItStopsAgainAndAPlainKillEndsIt) {
    TmuxSession tmux(stoppedThen("bg; echo BG=$?; read line; wait %1; echo WAIT=$?"));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    const std::vector<pid_t> korvat = tmux.processes("korvat");
    ASSERT_EQ(korvat.size(), 1u);
    tmux.sendKeys({"C-z"});
    expectGivenBack(tmux);
    tmux.sendKeys({"Enter"});  // on to bg
    ASSERT_TRUE(tmux.waitFor("BG=0"));
    // In the background it waits stopped, with a watcher, and leaves the modes alone.
    ASSERT_TRUE(tmux.waitFor(
        [&](const std::string&) {
            return processState(korvat[0]) == "T" && !tmux.processes("korvat-watcher").empty();
        },
        defaultTimeout, "the program stopped again"));
    EXPECT_TRUE(sttyShows(paneModes(tmux), "icanon"));
    ASSERT_EQ(::kill(korvat[0], SIGTERM), 0);
    ASSERT_TRUE(tmux.waitFor(
        [&](const std::string&) {
            const std::string state = processState(korvat[0]);
            return state.empty() || state == "Z";
        },
        defaultTimeout, "the program gone"));
    tmux.sendKeys({"Enter"});
    EXPECT_TRUE(tmux.waitFor("WAIT=" + std::to_string(128 + SIGTERM)));
}

// An interactive shell, as a user has one: it gives the terminal its own modes back when a
// job stops or is killed, and reports what became of it.
std::string interactiveShell() { return "PS1='PROMPT$ ' exec bash --norc --noprofile -i"; }

// The program started from the interactive shell and stopped from outside by SIGSTOP, which it
// cannot see: its screen and keypad mode are still on the terminal when the shell takes it.
pid_t startThenStopFromOutside(TmuxSession& tmux) {
    if (!tmux.waitFor("PROMPT$")) return -1;  // blanks at the end of a row are not captured
    tmux.type(shellQuote(korvatBinary()) + "\n");
    if (!tmux.waitFor(menuTitle)) return -1;
    const std::vector<pid_t> korvat = tmux.processes("korvat");
    if (korvat.size() != 1 || ::kill(korvat[0], SIGSTOP) != 0) return -1;
    if (!tmux.waitFor("Stopped")) return -1;
    return korvat[0];
}

// The program stopped again on its own, by SIGTTOU, with its watcher: it has taken the
// continue, found itself in the background and let the terminal be.
bool waitsStoppedInTheBackground(const TmuxSession& tmux, pid_t korvat, pid_t notWatcher = -1) {
    return tmux.waitFor(
        [&](const std::string&) {
            const std::vector<pid_t> watcher = tmux.processes("korvat-watcher");
            return processState(korvat) == "T" && watcher.size() == 1 && watcher[0] != notWatcher;
        },
        defaultTimeout, "the program stopped again, watched");
}

TEST(Terminal, StoppedFromOutsideThenBgAndKillTheShellGetsItsTerminalBack) {
    TmuxSession tmux(interactiveShell());
    ASSERT_TRUE(tmux.started());
    const pid_t korvat = startThenStopFromOutside(tmux);
    ASSERT_GT(korvat, 0);
    tmux.type("bg\n");
    ASSERT_TRUE(waitsStoppedInTheBackground(tmux, korvat));
    tmux.type("kill %1\n");
    ASSERT_TRUE(tmux.waitFor(
        [&](const std::string&) {
            const std::string state = processState(korvat);
            return state.empty() || state == "Z";
        },
        endingTimeout, "the program gone"));
    // The normal screen, the cursor shown, the keypad in its usual mode, the shell's own modes;
    // the shell says what became of the job before its next prompt.
    tmux.type("stty -a\n");
    ASSERT_TRUE(tmux.waitFor("Terminated"));
    EXPECT_EQ(tmux.format("#{alternate_on}#{cursor_flag}#{keypad_flag}#{keypad_cursor_flag}"), "0100");
    const std::string screen = tmux.screen();
    for (const char* mode : {"echo", "icanon", "ixon", "icrnl"}) EXPECT_TRUE(sttyShows(screen, mode)) << mode;
}

TEST(Terminal, StoppedFromOutsideThenBgItDoesNotDrawOverTheShellAndStaysKillable) {
    TmuxSession tmux(interactiveShell());
    ASSERT_TRUE(tmux.started());
    const pid_t korvat = startThenStopFromOutside(tmux);
    ASSERT_GT(korvat, 0);
    tmux.type("bg\n");
    ASSERT_TRUE(waitsStoppedInTheBackground(tmux, korvat));
    const pid_t firstWatcher = tmux.processes("korvat-watcher").at(0);
    tmux.type("clear; echo SHELL-HERE\n");
    ASSERT_TRUE(tmux.waitFor("SHELL-HERE"));
    // Continued in the background once more: it stops again and draws nothing.
    ASSERT_EQ(::kill(korvat, SIGCONT), 0);
    ASSERT_TRUE(waitsStoppedInTheBackground(tmux, korvat, firstWatcher));
    tmux.type("echo STILL-HERE\n");
    ASSERT_TRUE(tmux.waitFor("STILL-HERE"));
    EXPECT_EQ(tmux.screen().find(menuTitle), std::string::npos) << tmux.screen();
    ASSERT_EQ(::kill(korvat, SIGTERM), 0);
    EXPECT_TRUE(tmux.waitFor(
        [&](const std::string&) {
            const std::string state = processState(korvat);
            return state.empty() || state == "Z";
        },
        endingTimeout, "the program gone"));
}

// Polls without tmux, whose server may be stopped.
bool waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + defaultTimeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// The tmux server stopped, so that nothing reads what the program writes; continued however
// the test ends.
class StoppedServer {
public:
    explicit StoppedServer(const TmuxSession& tmux) : pid_(std::stoi(tmux.format("#{pid}"))) {
        ::kill(pid_, SIGSTOP);
    }
    ~StoppedServer() { resume(); }
    StoppedServer(const StoppedServer&) = delete;
    StoppedServer& operator=(const StoppedServer&) = delete;
    void resume() { ::kill(pid_, SIGCONT); }

private:
    pid_t pid_;
};

TEST(Terminal, AnEndingSignalEndsItWhileItsTerminalReadsNothing) {
    TmuxSession tmux(korvatThenReport());
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    const std::vector<pid_t> korvat = tmux.processes("korvat");
    ASSERT_EQ(korvat.size(), 1u);
    const int tty = ::open(tmux.format("#{pane_tty}").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(tty, 0);
    StoppedServer server(tmux);
    // The terminal's output queue full, then a continue that makes the program redraw it all.
    for (std::size_t size : {4096, 1}) {
        const std::string filler(size, ' ');
        while (::write(tty, filler.data(), filler.size()) > 0) {
        }
    }
    ::close(tty);
    // Each continue redraws every cell, until a write waits for room.
    ASSERT_TRUE(waitUntil([&] {
        const std::string wchan = readProcFile("/proc/" + std::to_string(korvat[0]) + "/wchan");
        if (wchan.find("wait_woken") != std::string::npos || wchan.find("write") != std::string::npos)
            return true;
        ::kill(korvat[0], SIGCONT);
        return false;
    })) << "the program is not blocked writing to the terminal: "
        << readProcFile("/proc/" + std::to_string(korvat[0]) + "/wchan");
    ASSERT_EQ(::kill(korvat[0], SIGTERM), 0);
    EXPECT_TRUE(waitUntil([&] {
        const std::string state = processState(korvat[0]);
        return state.empty() || state == "Z";
    })) << "still running";
    server.resume();
    ASSERT_TRUE(tmux.waitFor("EXIT=" + std::to_string(128 + SIGTERM)));
    ASSERT_TRUE(tmux.waitFor("icanon"));
    EXPECT_TRUE(sttyShows(tmux.screen(), "echo")) << tmux.screen();
}

TEST(Terminal, TheSizeIsTheWindowsWhateverLinesAndColumnsSay) {
    const struct {
        int width, height;
        const char* environment;
        const char* shown;
    } cases[] = {
        {80, 25, "LINES=24 COLUMNS=79", menuTitle},
        {60, 20, "LINES=25 COLUMNS=80", "enlarge"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        TmuxSession tmux("export " + std::string(c.environment) + "; " + korvatThenReport(),
                         {.width = c.width, .height = c.height});
        ASSERT_TRUE(tmux.started());
        ASSERT_TRUE(tmux.waitFor(c.shown));
        tmux.resize(80, 25);
        ASSERT_TRUE(tmux.waitFor(menuTitle));
        EXPECT_EQ(tmux.row(13).substr(13, 25), "(Q)     Exit Program     ");
        tmux.type("q");
        expectRestored(tmux, 0);
    }
}

TEST(Terminal, WithoutAControllingTerminalASmallWindowIsNoticedAndCtrlCEnds) {
    const std::string inNewSession =
        "python3 -c 'import os, sys; os.setsid(); os.execv(sys.argv[1], sys.argv[1:])' " +
        shellQuote(korvatBinary());
    TmuxSession tmux("trap : INT; " + inNewSession + "; echo EXIT=$?; stty -a" + std::string(holdPane),
                     {.width = 60, .height = 20});
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor("enlarge"));
    tmux.resize(80, 25);
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    tmux.type("1");
    ASSERT_TRUE(tmux.waitFor("Analyze Microstrip"));
    tmux.sendKeys({"C-c"});
    expectRestored(tmux, 128 + SIGINT);
}

TEST(Terminal, CtrlLRedrawsWhatAnotherProgramWroteOver) {
    TmuxSession tmux(korvatThenReport());
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    tmux.type("1");
    ASSERT_TRUE(tmux.waitFor("Analyze Microstrip"));
    tmux.type("12");
    ASSERT_TRUE(tmux.waitFor("Line width = 12"));
    const std::string before = screenAndCursor(tmux);
    ASSERT_TRUE(writeOnTheTerminal(tmux, "\033[16;20HSOMEONE ELSE WAS HERE"));
    ASSERT_TRUE(tmux.waitFor("SOMEONE ELSE"));
    tmux.sendKeys({"C-l"});
    ASSERT_TRUE(tmux.waitFor([&](const std::string&) { return screenAndCursor(tmux) == before; },
                             defaultTimeout, "the screen as it was"));
    // Nothing else changed: the field is still being edited where it was.
    tmux.type("3");
    ASSERT_TRUE(tmux.waitFor("Line width = 123"));
}

TEST(Terminal, OddStreamsAndTerminalTypesEndWithOneClearLineAndStatusOne) {
    const struct {
        const char* command;
        const char* line;
    } cases[] = {
        {"t=$(tty); K 0>>\"$t\"", "korvat: needs a terminal: standard input is not open for reading"},
        {"t=$(tty); K 1<\"$t\"", "korvat: needs a terminal: standard output is not open for writing"},
        {"TERM=\"$(printf 'ab\\033]2;x\\007cd')\" K",
         "korvat: cannot use the terminal type 'ab\\x1b]2;x\\x07cd'"},
        {"(ulimit -n 5; exec K)",
         "korvat: cannot read the description of the terminal type 'screen-256color': Too many "
         "open files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        std::string command = c.command;
#ifdef __SANITIZE_ADDRESS__
        // The sanitizers' own checks need file descriptors too, and report their lack.
        if (command.starts_with("(ulimit -n")) continue;
#endif
        command.replace(command.find('K'), 1, shellQuote(korvatBinary()));
        TmuxSession tmux(
            command + " 2>errors; echo EXIT=$?; wc -l <errors; cat -v errors" + std::string(holdPane),
            {.width = 120, .height = 25});
        ASSERT_TRUE(tmux.started());
        // The status, then the count of lines on standard error, then the line itself.
        EXPECT_TRUE(tmux.waitFor("EXIT=1\n1\n" + std::string(c.line) + "\n"));
    }
}

TEST(Terminal, OutputModesOfTheShellDoNotGarbleTheScreenAndComeBack) {
    TmuxSession tmux("stty ocrnl olcuc; " + korvatThenReport());
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    EXPECT_EQ(tmux.row(1).substr(25, 28), menuTitle);
    EXPECT_EQ(tmux.row(7).substr(13, 26), "(1)     Analyze Microstrip");
    EXPECT_EQ(tmux.row(13).substr(13, 20), "(Q)     Exit Program");
    tmux.type("q");
    ASSERT_TRUE(tmux.waitFor("EXIT=0"));
    ASSERT_TRUE(tmux.waitFor("OCRNL"));  // olcuc is back: stty's words in capitals
    EXPECT_TRUE(sttyShows(tmux.screen(), "OLCUC")) << tmux.screen();
}

// Each moment between two states, reached by the KORVAT_PAUSE_AT hook that stops the program
// there: a signal sent then is delivered at that very point on SIGCONT, and still ends the
// program by it with the terminal restored.
TEST(Terminal, AnEndingSignalAtEveryChangeOfStateEndsTheProgramByIt) {
    const struct {
        const char* point;
        const char* keys;  // what takes the program there
        bool stalledSpooler;
    } cases[] = {
        {"modes-set", "", false},       // start-up, curses started, nothing drawn yet
        {"leaving", "q", false},        // ending, curses not yet ended
        {"suspending", "TSTP", false},  // Ctrl-Z, curses not yet ended
        {"key:2", "3F10", true},        // F10 taken, not yet returned; it will wait for a spooler
        {"woken:2", "3F10", true},      // woken by F10, which would then wait for a spooler
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        TmuxSession tmux("KORVAT_PAUSE_AT=" + std::string(c.point) + " " + korvatThenReport());
        ASSERT_TRUE(tmux.started());
        int spooler = -1, filler = -1;
        if (c.stalledSpooler) {
            const std::filesystem::path fifo = tmux.directory() / "korvat.prn";
            ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
            spooler = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            filler = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            const std::string chunk(4096, 'x');
            while (::write(filler, chunk.data(), chunk.size()) > 0) {
            }
        }
        const std::string keys = c.keys;
        std::vector<pid_t> korvat;
        ASSERT_TRUE(tmux.waitFor([&](const std::string& screen) {
            korvat = tmux.processes("korvat");
            return !korvat.empty() && (keys.empty() || screen.find(menuTitle) != std::string::npos);
        }));
        if (keys == "TSTP") {
            ASSERT_EQ(::kill(korvat[0], SIGTSTP), 0);
        } else if (keys == "3F10") {
            tmux.type("3");
            ASSERT_TRUE(tmux.waitFor("Press F10 to Save"));
            tmux.sendKeys({"F10"});
        } else if (!keys.empty()) {
            tmux.type(keys);
        }
        ASSERT_TRUE(tmux.waitFor([&](const std::string&) { return processState(korvat[0]) == "T"; },
                                 defaultTimeout, "the program stopped at the point"));
        ASSERT_EQ(::kill(korvat[0], SIGTERM), 0);
        ASSERT_EQ(::kill(korvat[0], SIGCONT), 0);
        expectRestored(tmux, 128 + SIGTERM);
        if (spooler >= 0) ::close(spooler);
        if (filler >= 0) ::close(filler);
    }
}

// ---------------------------------------------------------------------------------------------
// Behaviours pinned one by one.

TEST(Terminal, ALoneEscThenAMenuKeyLaterActsOnBoth) {
    TmuxSession tmux(korvatThenReport());
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    tmux.type("1");
    ASSERT_TRUE(tmux.waitFor("Analyze Microstrip"));
    tmux.sendBytes("\033");
    // Longer than the gap that tells a lone Esc from Alt with a key: this is what is pinned.
    std::this_thread::sleep_for(200ms);
    tmux.type("2");
    ASSERT_TRUE(tmux.waitFor("Design Microstrip"));
}

// The program's parent reports how it ended as its wait saw it, by a signal or by an exit
// status: a shell's $? shows both as 128 + signal, so the parent here is a small Python
// wrapper that tells them apart. The signal goes to the program's own pid.
class EndingSignalStatus : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignalStatus, EndsTheProgramByThatSignal) {
    const std::string reportEnding =
        "import subprocess, sys\n"
        "r = subprocess.call(sys.argv[1:])\n"
        "print('ENDED=' + ('signal %d' % -r if r < 0 else 'status %d' % r))\n";
    TmuxSession tmux("python3 -c " + shellQuote(reportEnding) + " " + shellQuote(korvatBinary()) +
                     "; stty -a" + std::string(holdPane));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    const std::vector<pid_t> korvat = tmux.processes("korvat");
    ASSERT_EQ(korvat.size(), 1u);
    ASSERT_EQ(::kill(korvat[0], GetParam()), 0);
    ASSERT_TRUE(tmux.waitFor("ENDED=", endingTimeout));
    EXPECT_TRUE(tmux.waitFor("ENDED=signal " + std::to_string(GetParam()) + "\n", 0s));
    ASSERT_TRUE(tmux.waitFor("icanon"));
    EXPECT_TRUE(sttyShows(tmux.screen(), "echo")) << tmux.screen();
    EXPECT_EQ(tmux.format("#{alternate_on}"), "0");
}

INSTANTIATE_TEST_SUITE_P(Terminal, EndingSignalStatus,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGRTMIN),
                         [](const auto& info) { return signalName(info.param); });

TEST(Terminal, CtrlZGivesTheShellItsNormalCursorShape) {
    TmuxSession tmux(stoppedThen("fg"));
    ASSERT_TRUE(tmux.started());
    const std::filesystem::path recording = tmux.directory() / "output";
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    tmux.recordOutput(recording);
    // A redraw that the recording has, so that everything after it is recorded too.
    tmux.sendKeys({"C-l"});
    ASSERT_TRUE(tmux.waitFor(
        [&](const std::string&) { return fileBytes(recording).find("Transmission") != std::string::npos; },
        defaultTimeout, "the recording running"));
    tmux.type("1");  // a field, and with it the thin cursor
    ASSERT_TRUE(tmux.waitFor("Analyze Microstrip"));
    tmux.sendKeys({"C-z"});
    expectGivenBack(tmux);
    // The cursor styles sent (ESC [ n SP q), in order: the last one is the terminal's own
    // shape (0, or what its terminfo entry resets to), not the program's thin or tall one.
    ASSERT_TRUE(tmux.waitFor(
        [&](const std::string&) { return fileBytes(recording).find("STOPPED=148") != std::string::npos; },
        defaultTimeout, "the recording up to the shell's prompt"));
    const std::string bytes = fileBytes(recording);
    std::vector<std::string> styles;
    for (std::size_t at = bytes.find("\033["); at != std::string::npos; at = bytes.find("\033[", at + 1))
        if (at + 5 <= bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at + 2])) &&
            bytes.compare(at + 3, 2, " q") == 0)
            styles.push_back(bytes.substr(at, 5));
    ASSERT_GE(styles.size(), 2u) << "no cursor style sent and taken back: " << shown(bytes.substr(0, 300));
    EXPECT_NE(std::find(styles.begin(), styles.end(), "\033[3 q"), styles.end());
    EXPECT_TRUE(styles.back() == "\033[0 q" || styles.back() == "\033[2 q") << shown(styles.back());
}

TEST(Terminal, StoppedFromOutsideWrittenOverAndContinuedTheScreenComesBackExactly) {
    TmuxSession tmux(korvatThenReport());
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    tmux.type("1");
    ASSERT_TRUE(tmux.waitFor("Analyze Microstrip"));
    const std::string before = tmux.colouredScreen();
    const std::vector<pid_t> korvat = tmux.processes("korvat");
    ASSERT_EQ(korvat.size(), 1u);
    ASSERT_EQ(::kill(korvat[0], SIGSTOP), 0);
    ASSERT_TRUE(tmux.waitFor([&](const std::string&) { return processState(korvat[0]) == "T"; }));
    ASSERT_TRUE(writeOnTheTerminal(tmux, "\033[2J\033[5;5Hwritten while it was stopped"));
    ASSERT_TRUE(tmux.waitFor("written while"));
    ASSERT_EQ(::kill(korvat[0], SIGCONT), 0);
    EXPECT_TRUE(tmux.waitFor([&](const std::string&) { return tmux.colouredScreen() == before; },
                             defaultTimeout, "the screen as it was"));
}

TEST(Terminal, AWindowResizedWhileStoppedIsMeasuredAgainOnFg) {
    const struct {
        int startWidth, startHeight, stoppedWidth, stoppedHeight;
        const char* shown;
    } cases[] = {{80, 25, 60, 20, "enlarge"}, {60, 20, 80, 25, menuTitle}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        TmuxSession tmux(stoppedThen("fg"), {.width = c.startWidth, .height = c.startHeight});
        ASSERT_TRUE(tmux.started());
        ASSERT_TRUE(tmux.waitFor(c.startWidth == 80 ? menuTitle : "enlarge"));
        tmux.sendKeys({"C-z"});
        expectGivenBack(tmux);
        tmux.resize(c.stoppedWidth, c.stoppedHeight);
        tmux.sendKeys({"Enter"});  // on to fg
        EXPECT_TRUE(tmux.waitFor(c.shown));
    }
}

TEST(Terminal, BrightTextOnAnEightColourTerminalIsBold) {
    TmuxSession tmux(korvatThenReport("linux"));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    // The title is bright white (15): white and bold with eight colours.
    const std::string title = tmux.colouredScreen().substr(0, tmux.colouredScreen().find('\n'));
    const std::size_t at = title.find(menuTitle);
    ASSERT_NE(at, std::string::npos);
    const std::string before = title.substr(0, at);
    EXPECT_NE(before.rfind("\033[1m"), std::string::npos) << before;
    EXPECT_NE(before.rfind("\033[37m"), std::string::npos) << before;
    EXPECT_EQ(before.find("\033[97m"), std::string::npos) << before;
}

}  // namespace
}  // namespace e2e

}  // namespace korvat
