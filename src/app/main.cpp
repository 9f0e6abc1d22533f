// KORVAT: the command line (a subcommand runs a calculator without a terminal), then the
// console model shown on the real terminal and the main menu until Q or Esc.

#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>

#include "app/command_line.h"
#include "app/main_menu.h"
#include "core/trap.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/devices.h"
#include "platform/print_file.h"
#include "platform/terminal.h"

using namespace korvat;

int main(int argc, char** argv) {
    // Answered before the terminal is touched, so that they work without one. A reader that has
    // gone (| head) and a file-size limit are told by the write failing, not by a signal, so that
    // the command line ends quietly or says what failed.
    if (argc > 1) {
        std::signal(SIGPIPE, SIG_IGN);
        std::signal(SIGXFSZ, SIG_IGN);
        if (const auto status = answerCommandLine(argc, argv, stdin, stdout, stderr)) return *status;
        std::signal(SIGPIPE, SIG_DFL);
        std::signal(SIGXFSZ, SIG_DFL);
    }

    // The wide-character curses draws code page 437 through the locale's character set.
    std::setlocale(LC_ALL, "");

    Console console;
    std::unique_ptr<Terminal> terminal;
    try {
        terminal = std::make_unique<Terminal>(console);
    } catch (const TerminalUnavailable& e) {
        std::fprintf(stderr, "korvat: %s\n", e.what());
        return 1;
    }
    SystemClock clock;
    PrintFile printFile;
    Devices devices{console, *terminal, clock, printFile};

    try {
        mainMenu(devices);
    } catch (const std::exception& e) {
        terminal->restore();
        std::fprintf(stderr, "korvat: stopped by an unexpected error: %s\n", e.what());
        return 1;
    } catch (const RuntimeFault& f) {
        // A checked operation outside every trap: its number says which fault it was.
        terminal->restore();
        std::fprintf(stderr, "korvat: stopped by an unexpected error: fault %d\n", f.code);
        return 1;
    } catch (...) {
        terminal->restore();
        std::fprintf(stderr, "korvat: stopped by an unexpected error\n");
        return 1;
    }
    terminal->restore();
    return 0;
}
