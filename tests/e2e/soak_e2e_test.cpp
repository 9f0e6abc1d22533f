// A soak of the real program: a few thousand random keys, in batches, with the invariants
// checked between batches: still running, no nan or inf shown, the print file only growing,
// the key legend intact on every calculator.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "support/file_bytes.h"
#include "tmux_session.h"

namespace korvat {

namespace e2e {
namespace {

constexpr const char* menuTitle = "Transmission Line Calculator";
constexpr int batches = 160;
constexpr int keysPerBatch = 30;

enum class Showing { menu, calculator, notice, unknown };

std::vector<std::string> screenRows(const std::string& screen) {
    std::vector<std::string> rows;
    std::istringstream lines(screen);
    std::string line;
    while (rows.size() < 25 && std::getline(lines, line)) rows.push_back(line);
    rows.resize(25);
    return rows;
}

Showing showing(const std::string& screen) {
    const std::vector<std::string> rows = screenRows(screen);
    if (screen.find("Press a Key to Continue") != std::string::npos) return Showing::notice;
    if (rows[0].find(menuTitle) != std::string::npos) return Showing::menu;
    for (const char* title :
         {"Analyze Microstrip", "Design Microstrip", "Analyze Stripline", "Design Stripline"}) {
        if (rows[0].find(title) != std::string::npos && rows[1].starts_with(" ****"))
            return Showing::calculator;
    }
    return Showing::unknown;
}

// The random keys, as tmux key names; a single character stands for itself. No q (it would
// end the program at the menu) and no n (so that a typed field never reads as nan or inf).
std::vector<std::string> keyPool() {
    std::vector<std::string> pool;
    const auto add = [&](std::initializer_list<const char*> keys, int weight) {
        for (int i = 0; i < weight; ++i)
            for (const char* k : keys) pool.emplace_back(k);
    };
    add({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, 4);
    add({"."}, 8);
    add({"-", "+", "D", "E", "e", "d", "&", "H"}, 2);
    add({"a", "b", "c", "x", "z", "F", "#", "!", "%", "@", ",", "Space"}, 1);
    add({"Left", "Right", "Home", "End", "DC", "BSpace", "IC"}, 4);
    add({"Up", "Down", "Enter"}, 5);
    add({"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F11", "F12", "PPage", "NPage", "Tab"}, 1);
    add({"F9"}, 3);
    add({"F10"}, 1);
    // Raw bytes as terminals of other types send them: cursor, Home and End forms, the keypad
    // in application mode, and keys the program ignores (modifiers, Alt, reports).
    add({"hex:1b5b44", "hex:1b4f43", "hex:1b5b317e", "hex:1b5b387e", "hex:1b4f48", "hex:1b5b46",
         "hex:1b5b5b41", "hex:1b5b31317e", "hex:1b5b313b3544", "hex:1b5b313b3252", "hex:1b78", "hex:1b4f71",
         "hex:1b4f75", "hex:1b4f6e", "hex:1b4f4d", "hex:e282ac", "hex:1b5b3f313b3263", "hex:1b1b5b41",
         "hex:1b5d31313b7267623a302f302f3007"},
        1);
    return pool;
}

class Soak {
public:
    // Made once the program shows its menu.
    explicit Soak(TmuxSession& tmux)
        : tmux_(tmux),
          socket_(tmux.format("#{socket_path}")),
          tty_(tmux.format("#{pane_tty}")),
          program_(tmux.processes("korvat").at(0)) {}

    // One send-keys for each run of named keys, "--" so that a leading "-" is not read as an
    // option; raw bytes ("hex:" and their digits) go with send-keys -H.
    void send(const std::vector<std::string>& keys) const {
        std::vector<std::string> named;
        const auto flush = [&] {
            if (named.empty()) return;
            std::vector<std::string> argv = {"tmux", "-S", socket_, "send-keys", "-t", "e2e", "--"};
            argv.insert(argv.end(), named.begin(), named.end());
            runProgram(argv, {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "TMUX"});
            named.clear();
        };
        for (const std::string& key : keys) {
            if (!key.starts_with("hex:")) {
                named.push_back(key);
                continue;
            }
            flush();
            std::vector<std::string> argv = {"tmux", "-S", socket_, "send-keys", "-t", "e2e", "-H"};
            for (std::size_t i = 4; i + 1 < key.size(); i += 2) argv.push_back(key.substr(i, 2));
            runProgram(argv, {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "TMUX"});
        }
        flush();
    }

    // Polls until the program has taken every key and drawn what they did: it is blocked in its
    // key wait without a time limit (after a lone Esc it waits with one) and its terminal holds
    // no unread input. It writes nothing while it waits, so all that can still change is tmux
    // catching up with what was written: the screen settles on a capture that the one before,
    // also taken while the program waited, agrees with.
    ::testing::AssertionResult settled() const {
        std::string previous;
        return tmux_.waitFor(
            [&](const std::string& s) {
                if (!waitingForAKey()) {
                    previous.clear();
                    return false;
                }
                const bool same = s == previous;
                previous = s;
                return same;
            },
            defaultTimeout, "the program waiting for a key with no input left");
    }

private:
    // /proc/<pid>/syscall: the number, then the arguments. poll(fds, n, -1), or ppoll(fds, n,
    // NULL, ...) where there is no poll, is a wait without a time limit.
    bool waitingForAKey() const {
        std::istringstream call(readProcFile("/proc/" + std::to_string(program_) + "/syscall"));
        long number = -1;
        std::string fds, count, limit;
        if (!(call >> number >> fds >> count >> limit)) return false;
        const unsigned long long limitValue = std::stoull(limit, nullptr, 16);
        bool unlimited = false;
#ifdef SYS_poll
        unlimited = unlimited || (number == SYS_poll && static_cast<int>(limitValue) == -1);
#endif
        unlimited = unlimited || (number == SYS_ppoll && limitValue == 0);
        if (!unlimited) return false;
        const int fd = ::open(tty_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        int unread = -1;
        const bool asked = ::ioctl(fd, FIONREAD, &unread) == 0;
        ::close(fd);
        return asked && unread == 0;
    }

    TmuxSession& tmux_;
    std::string socket_;
    std::string tty_;
    pid_t program_;
};

::testing::AssertionResult invariantsHold(const std::string& screen, Showing now) {
    if (screen.find("EXIT=") != std::string::npos)
        return ::testing::AssertionFailure() << "the program ended:\n" << screen;
    if (now == Showing::unknown)
        return ::testing::AssertionFailure() << "neither menu, calculator nor notice:\n" << screen;
    if (now != Showing::calculator) return ::testing::AssertionSuccess();
    std::string lower = screen;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos)
        return ::testing::AssertionFailure() << "nan or inf on the screen:\n" << screen;
    const std::vector<std::string> rows = screenRows(screen);
    const char* legend[] = {"Press F9 to Calc and Stay on the Same Line",
                            "Press F10 to Save These Results to a File",
                            "Press Esc to Exit to the Main Menu"};
    for (int i = 0; i < 3; ++i) {
        if (rows[22 + i] != std::string(19, ' ') + legend[i])
            return ::testing::AssertionFailure()
                   << "legend row " << 23 + i << " is \"" << rows[22 + i] << "\":\n"
                   << screen;
    }
    return ::testing::AssertionSuccess();
}

TEST(Soak, RandomKeysKeepTheProgramSound) {
    TmuxSession tmux(korvatThenReport());
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    Soak soak(tmux);
    const std::filesystem::path file = tmux.directory() / "korvat.prn";
    const std::vector<std::string> pool = keyPool();
    std::mt19937 random(20240917);
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> menuChoice(1, 4);

    Showing now = Showing::menu;
    std::string printed;
    int calculatorsSeen = 0, noticesSeen = 0, keysSent = 0;
    for (int batch = 0; batch < batches; ++batch) {
        SCOPED_TRACE("batch " + std::to_string(batch));
        std::vector<std::string> keys;
        // At the menu only a choice does anything; Esc there would end the program, so Esc
        // only ever comes last in a batch that starts in a calculator or a notice.
        if (now == Showing::menu) keys.push_back(std::to_string(menuChoice(random)));
        while (static_cast<int>(keys.size()) < keysPerBatch) keys.push_back(pool[pick(random)]);
        if (percent(random) < 12) keys.back() = "Escape";
        soak.send(keys);
        keysSent += static_cast<int>(keys.size());

        ASSERT_TRUE(soak.settled());
        const std::string screen = tmux.screen();
        now = showing(screen);
        ASSERT_TRUE(invariantsHold(screen, now)) << "after keys " << ::testing::PrintToString(keys);
        calculatorsSeen += now == Showing::calculator;
        noticesSeen += now == Showing::notice;

        const std::string grown = fileBytes(file);
        ASSERT_TRUE(grown.starts_with(printed)) << "the print file lost or changed what it held";
        printed = grown;
    }

    // Out of a notice and a calculator to the menu, then q.
    if (now == Showing::notice) {
        tmux.sendKeys({"Escape"});
        ASSERT_TRUE(tmux.waitFor([](const std::string& s) { return showing(s) == Showing::calculator; }));
        now = Showing::calculator;
    }
    if (now == Showing::calculator) tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitFor([](const std::string& s) { return showing(s) == Showing::menu; }));
    tmux.type("q");
    EXPECT_TRUE(tmux.waitFor("EXIT=0"));

    // Whatever was written is whole blocks: as many headings as closing rules.
    const std::string bytes = fileBytes(file);
    std::size_t headings = 0, rules = 0;
    for (std::size_t at = 0;
         (at = bytes.find("Veltrona Transmission Line Design\r\n", at)) != std::string::npos; ++at)
        ++headings;
    const std::string rule = "\r\n" + std::string(46, '=') + "\r\n\r\n";
    for (std::size_t at = 0; (at = bytes.find(rule, at)) != std::string::npos; ++at) ++rules;
    EXPECT_EQ(headings, rules);
    EXPECT_TRUE(bytes.empty() || bytes.ends_with(rule));
    RecordProperty("keys", keysSent);
    RecordProperty("reports", static_cast<int>(headings));
    std::cout << "soak: " << keysSent << " keys, " << headings << " reports, calculator after "
              << calculatorsSeen << " batches, notice after " << noticesSeen << "\n";
}

}  // namespace
}  // namespace e2e

}  // namespace korvat
