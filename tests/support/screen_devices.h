#pragma once
// A calculator's devices on the console model: scripted keys, a fixed clock and a print file in
// a directory of its own, removed afterwards (ctest runs tests as parallel processes, so the
// name holds the process and a count). Header-only.
//
//   ScreenDevices rig("screens");
//   rig.keyboard.type("0.05");
//   runCalculator(rig.devices, values, CalculatorKind::analyzeMicrostrip);  // EndOfScript
//   reportBlock(printFileLines(rig.printed()))   -> the rows between the heading and the rule

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/devices.h"
#include "platform/print_file.h"
#include "support/file_bytes.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"

namespace korvat {

struct ScreenDevices {
    std::filesystem::path directory;
    Console console;
    ScriptedKeyboard keyboard;
    FixedClock clock{ClockReading{10, 21, 2001, 14, 3, 7, 62}};
    PrintFile printFile;
    Devices devices{console, keyboard, clock, printFile};

    explicit ScreenDevices(std::string_view name) : directory(uniqueDirectory(name)), printFile(directory) {
        std::filesystem::create_directories(directory);
    }
    ~ScreenDevices() { std::filesystem::remove_all(directory); }
    ScreenDevices(const ScreenDevices&) = delete;
    ScreenDevices& operator=(const ScreenDevices&) = delete;

    std::string printed() const { return fileBytes(directory / "korvat.prn"); }

private:
    static std::filesystem::path uniqueDirectory(std::string_view name) {
        static int count = 0;
        return std::filesystem::temp_directory_path() /
               ("korvat-" + std::string(name) + "-" + std::to_string(::getpid()) + "-" +
                std::to_string(++count));
    }
};

// The print file's lines without their CR LF; a text not ended by CR LF fails the test.
inline std::vector<std::string> printFileLines(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "the print file does not end in CR LF: " << bytes.substr(at);
            break;
        }
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The block of a print file holding one report: the lines between its heading (4 lines) and
// its end (an empty line, the rule, an empty line); none when it is shorter than that.
inline std::vector<std::string> reportBlock(const std::vector<std::string>& lines) {
    if (lines.size() < 7) return {};
    return {lines.begin() + 4, lines.end() - 3};
}

}  // namespace korvat
