#pragma once
// The real program in a real terminal: a tmux server of its own, one window of 80x25 with
// TERM=screen-256color and a UTF-8 locale, started in a fresh temporary working directory.
//
//   TmuxSession tmux(korvatThenReport());    // korvat; echo EXIT=$?; stty -a; then waits
//   ASSERT_TRUE(tmux.waitFor("Transmission Line Calculator"));
//   tmux.type("1");                                 // literal text
//   tmux.sendKeys({"F10", "Escape"});               // tmux key names
//   EXPECT_EQ(tmux.row(1).substr(25, 28), "Transmission Line Calculator");
//   ASSERT_TRUE(tmux.waitFor([](const std::string& screen) { return ...; }));
//
// Waits poll the pane until the screen matches or the time runs out; there are no fixed sleeps.
// The server is killed and the directory removed when the session goes out of scope.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace korvat {

namespace e2e {

using namespace std::chrono_literals;

inline constexpr auto defaultTimeout = 10s;

#ifdef KORVAT_BINARY
inline std::string korvatBinary() { return KORVAT_BINARY; }
#endif

inline std::string shellQuote(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Ends a shell command so that its pane stays as it is: a pane that dies scrolls its screen
// up by a line to say so.
inline constexpr std::string_view holdPane = "; exec sleep 86400";

#ifdef KORVAT_BINARY
// The wrapper that most tests run: the program, then its exit status and the terminal's modes,
// so that a test can see both once the program has ended.
inline std::string korvatThenReport() {
    return shellQuote(korvatBinary()) + "; echo EXIT=$?; stty -a" + std::string(holdPane);
}

// The same with the program told another terminal type than tmux's own.
inline std::string korvatThenReport(const std::string& term) {
    return "TERM=" + term + " " + korvatThenReport();
}
#endif

// How a program run from the test process ended.
struct Outcome {
    int exitStatus = -1;  // -1 when ended by a signal
    int signal = 0;
    std::string out;
    std::string err;
};

// Runs argv with stdin from /dev/null, the environment changed by `environment` ("NAME=value"
// sets, "NAME" alone removes), and stdout captured or sent to /dev/null.
inline Outcome runProgram(const std::vector<std::string>& argv,
                          const std::vector<std::string>& environment = {}, bool discardOutput = false) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        const std::string_view name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& change : environment)
            if (std::string_view(change).substr(0, change.find('=')) == name) replaced = true;
        if (!replaced) env.emplace_back(entry);
    }
    for (const std::string& change : environment)
        if (change.find('=') != std::string::npos) env.push_back(change);

    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (discardOutput) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    }
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);

    Outcome outcome;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    int open = spawned == 0 ? 2 : 0;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                fds[i].fd = -1;
                --open;
            }
        }
    }
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    if (spawned != 0) return outcome;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

// A file of /proc, or "" once its process is gone: a stream would throw when the read fails
// with ESRCH halfway, which a process ending at that moment makes happen.
inline std::string readProcFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return n < 0 ? std::string() : text;
}

// The processes below `root`, by name, from /proc.
inline std::vector<pid_t> descendantsNamed(pid_t root, std::string_view name) {
    struct Process {
        pid_t pid, parent;
        std::string name;
    };
    std::vector<Process> all;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string base = entry.path().filename();
        if (base.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string text = readProcFile(entry.path() / "stat");
        const std::size_t open = text.find('('), close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        all.push_back({static_cast<pid_t>(std::stol(base)), parent, text.substr(open + 1, close - open - 1)});
    }
    std::vector<pid_t> below = {root}, found;
    for (std::size_t i = 0; i < below.size(); ++i) {
        for (const Process& p : all) {
            if (p.parent != below[i]) continue;
            below.push_back(p.pid);
            if (p.name == name) found.push_back(p.pid);
        }
    }
    return found;
}

// The words of `stty -a` on the screen, for checking modes such as "echo" against "-echo".
inline bool sttyShows(const std::string& screen, std::string_view mode) {
    std::istringstream words(screen);
    std::string word;
    while (words >> word) {
        if (!word.empty() && word.back() == ';') word.pop_back();
        if (word == mode) return true;
    }
    return false;
}

class TmuxSession {
public:
    struct Options {
        int width = 80;
        int height = 25;
        std::string term = "screen-256color";
    };

    explicit TmuxSession(const std::string& shellCommand) : TmuxSession(shellCommand, Options{}) {}

    TmuxSession(const std::string& shellCommand, Options options) {
        static std::atomic<int> counter{0};
        socket_ = "korvat-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        std::string pattern = (std::filesystem::temp_directory_path() / "korvat-e2e-XXXXXX");
        if (::mkdtemp(pattern.data()) != nullptr) directory_ = pattern;
        const Outcome started = tmux({
            "start-server",
            ";",
            "set-option",
            "-g",
            "status",
            "off",
            ";",
            "set-option",
            "-g",
            "default-terminal",
            options.term,
            ";",
            "set-option",
            "-g",
            "default-shell",
            "/bin/sh",
            ";",
            "set-option",
            "-g",
            "remain-on-exit",
            "on",
            ";",
            "set-option",
            "-g",
            "history-limit",
            "1000",
            ";",
            "new-session",
            "-d",
            "-s",
            "e2e",
            "-x",
            std::to_string(options.width),
            "-y",
            std::to_string(options.height),
            "-c",
            directory_.string(),
            "-e",
            "LANG=C.UTF-8",
            "-e",
            "LC_ALL=C.UTF-8",
            shellCommand,
        });
        startError_ = started.exitStatus == 0 ? "" : "tmux did not start: " + started.err;
        if (startError_.empty()) socketPath_ = format("#{socket_path}");
    }

    ~TmuxSession() {
        tmux({"kill-server"});
        // tmux leaves its socket file behind.
        std::error_code ignored;
        if (!socketPath_.empty()) std::filesystem::remove(socketPath_, ignored);
        if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
    }

    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    ::testing::AssertionResult started() const {
        if (startError_.empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << startError_;
    }

    const std::filesystem::path& directory() const { return directory_; }

    // Key names as tmux knows them: "Enter", "Escape", "F10", "Up", "BSpace", "DC", "IC", "C-c".
    void sendKeys(std::initializer_list<std::string_view> keys) {
        std::vector<std::string> args = {"send-keys", "-t", "e2e"};
        for (std::string_view k : keys) args.emplace_back(k);
        tmux(args);
    }

    // Bytes written to the program exactly as they stand, as a terminal would send them.
    void sendBytes(std::string_view bytes) {
        std::vector<std::string> args = {"send-keys", "-t", "e2e", "-H"};
        static constexpr char digits[] = "0123456789abcdef";
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            args.push_back({digits[b >> 4], digits[b & 15]});
        }
        tmux(args);
    }

    // Text typed exactly as it stands; "--" keeps text such as "-5" from being read as a flag.
    void type(std::string_view text) { tmux({"send-keys", "-t", "e2e", "-l", "--", std::string(text)}); }

    // The visible screen, one line per row, trailing blanks dropped by tmux.
    std::string screen() const { return tmux({"capture-pane", "-p", "-t", "e2e"}).out; }

    // The same with the colours and attributes as SGR escapes.
    std::string colouredScreen() const { return tmux({"capture-pane", "-p", "-e", "-t", "e2e"}).out; }

    // The scrollback and the visible screen together.
    std::string history() const { return tmux({"capture-pane", "-p", "-S", "-", "-t", "e2e"}).out; }

    // Row 1-25 of the screen, padded with blanks to the window's width.
    std::string row(int number) const {
        std::istringstream lines(screen());
        std::string line;
        for (int i = 1; i <= number && std::getline(lines, line); ++i) {
            if (i == number) return line + std::string(std::max<int>(0, 80 - line.size()), ' ');
        }
        return std::string(80, ' ');
    }

    // A tmux format evaluated for the pane, such as "#{cursor_flag}" or "#{pane_pid}".
    std::string format(const std::string& text) const {
        std::string out = tmux({"display-message", "-p", "-t", "e2e", text}).out;
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }

    void resize(int width, int height) {
        tmux({"resize-window", "-t", "e2e", "-x", std::to_string(width), "-y", std::to_string(height)});
    }

    // From now on, appends every byte the pane's programs write to the terminal to `file`.
    void recordOutput(const std::filesystem::path& file) {
        tmux({"pipe-pane", "-t", "e2e", "cat >>" + shellQuote(file.string())});
    }

    // The processes called `name` that the pane's shell started.
    std::vector<pid_t> processes(std::string_view name) const {
        return descendantsNamed(static_cast<pid_t>(std::stol(format("#{pane_pid}"))), name);
    }

    ::testing::AssertionResult waitFor(std::string_view text,
                                       std::chrono::milliseconds timeout = defaultTimeout) const {
        return waitFor([&](const std::string& s) { return s.find(text) != std::string::npos; }, timeout,
                       "\"" + std::string(text) + "\"");
    }

    ::testing::AssertionResult waitFor(const std::function<bool(const std::string&)>& matches,
                                       std::chrono::milliseconds timeout = defaultTimeout,
                                       const std::string& what = "the expected screen") const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::string last;
        for (;;) {
            last = screen();
            if (matches(last)) return ::testing::AssertionSuccess();
            if (std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(20ms);
        }
        return ::testing::AssertionFailure() << "timed out waiting for " << what << "; the screen was:\n"
                                             << last;
    }

private:
    Outcome tmux(const std::vector<std::string>& args) const {
        std::vector<std::string> argv = {"tmux", "-u", "-L", socket_, "-f", "/dev/null"};
        argv.insert(argv.end(), args.begin(), args.end());
        return runProgram(argv, {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "TMUX"});
    }

    std::string socket_;
    std::filesystem::path socketPath_;
    std::filesystem::path directory_;
    std::string startError_;
};

// After a program run by korvatThenReport has ended: its status printed by the wrapper, and
// the terminal back in line mode with echo and a visible cursor, off the alternate screen.
// `timeout` bounds the wait for the status, for a test that names what it waits for.
inline void expectRestored(const TmuxSession& tmux, int status,
                           std::chrono::milliseconds timeout = defaultTimeout) {
    const std::string marker = "EXIT=" + std::to_string(status);
    ASSERT_TRUE(tmux.waitFor(
        [&](const std::string& s) {
            return s.find(marker) != std::string::npos && s.find("icanon") != std::string::npos;
        },
        timeout, marker + " and the terminal's modes"));
    const std::string screen = tmux.screen();
    EXPECT_TRUE(sttyShows(screen, "echo")) << screen;
    EXPECT_TRUE(sttyShows(screen, "icanon")) << screen;
    EXPECT_FALSE(sttyShows(screen, "-echo")) << screen;
    EXPECT_FALSE(sttyShows(screen, "-icanon")) << screen;
    EXPECT_EQ(tmux.format("#{cursor_flag}"), "1");
    EXPECT_EQ(tmux.format("#{alternate_on}"), "0");
    EXPECT_EQ(screen.find("core"), std::string::npos) << screen;
}

}  // namespace e2e

}  // namespace korvat
