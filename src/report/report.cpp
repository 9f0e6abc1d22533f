#include "report/report.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace korvat {

namespace {

constexpr std::string_view heading = "Veltrona Transmission Line Design";
constexpr std::string_view closingRule = "==============================================";
constexpr int titleRow = 1;
constexpr int firstImageBodyRow = 5;  // rows 2-4 hold only the help box

// The notices' rows and columns.
constexpr int appendedRow = 9;
constexpr int appendedPromptRow = 12;
constexpr int appendedPromptColumn = 29;
constexpr int errorColumn = 25;
constexpr int errorRow = 7;
constexpr int errorDetailRow = 10;
constexpr int errorPromptRow = 13;

std::string upperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

struct Stamp {
    std::string date;  // mm-dd-yyyy
    std::string time;  // hh:mm:ss
};

// Hundredths of 50 or more count as the next second, carrying into minutes and hours; past
// 23:59:59 the carry reaches the next day, so 12-31-2001 23:59:59.50 is 01-01-2002 00:00:00.
Stamp stampOf(const ClockReading& r) {
    int hour = r.hour, minute = r.minute, second = r.second;
    if (r.hundredths >= 50) ++second;
    if (second >= 60) {
        second -= 60;
        ++minute;
    }
    if (minute >= 60) {
        minute -= 60;
        ++hour;
    }
    std::chrono::year_month_day date{std::chrono::year{r.year},
                                     std::chrono::month{static_cast<unsigned>(r.month)},
                                     std::chrono::day{static_cast<unsigned>(r.day)}};
    if (hour >= 24) {
        hour -= 24;
        if (date.ok()) date = std::chrono::sys_days{date} + std::chrono::days{1};
    }
    char dateText[48];
    char timeText[48];
    std::snprintf(dateText, sizeof dateText, "%02u-%02u-%04d", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(date.year()));
    std::snprintf(timeText, sizeof timeText, "%02d:%02d:%02d", hour, minute, second);
    return {dateText, timeText};
}

// The 80 characters of a row of the active page, trailing blanks removed.
std::string rowText(const Console& console, int row) {
    std::string text;
    for (int column = 1; column <= consoleColumns; ++column)
        text += static_cast<char>(console.readChar(row, column));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

void addLine(std::string& block, std::string_view line) {
    block += line;
    block += "\r\n";
}

// Closes the print file however the call ends, also when a key wait unwinds it.
struct CloseOnExit {
    PrintFile& file;
    ~CloseOnExit() { file.close(); }
};

struct NoticeLine {
    int row;
    int column;
    std::string text;
};

constexpr std::string_view continuePrompt = "Press a Key to Continue";

// A notice on page 1, cleared in its colours, its last line the prompt; any key returns to the
// calculator's page 0, unchanged, in 7 on 1.
void showNotice(Devices& devices, Colours colours, std::initializer_list<NoticeLine> lines) {
    Console& console = devices.console;
    console.usePage(1);
    console.setColour(colours);
    console.cls();
    for (const NoticeLine& line : lines) {
        console.locate(line.row, line.column);
        console.print(line.text);
    }
    devices.keyboard.waitAnyKey();
    console.usePage(0);
    console.setColour(palette::normalText);
}

}  // namespace

void appendReport(Devices& devices, int lastRow) {
    PrintFile& file = devices.printFile;
    const CloseOnExit closer{file};

    if (file.openForAppend(printFileName) != PrintFileStatus::ok) {
        showPrintFileError(devices, printFileName);
        return;
    }

    // The block goes out in one append, so a report is in the file whole or not at all.
    const Stamp stamp = stampOf(devices.clock.now());
    std::string block;
    addLine(block, heading);
    addLine(block, stamp.date);
    addLine(block, stamp.time);
    addLine(block, "");
    for (const std::string& line : reportImage(devices.console, lastRow)) addLine(block, line);
    addLine(block, "");
    addLine(block, closingRule);
    addLine(block, "");
    if (file.append(block) != PrintFileStatus::ok) {
        showPrintFileError(devices, printFileName);
    } else {
        showAppendedNotice(devices, printFileName);
    }
}

std::vector<std::string> reportImage(const Console& console, int lastRow) {
    std::vector<std::string> rows{rowText(console, titleRow)};
    for (int row = firstImageBodyRow; row <= lastRow; ++row) rows.push_back(rowText(console, row));
    return rows;
}

void showAppendedNotice(Devices& devices, std::string_view fileName) {
    const std::string message = "Results Appended to the File:  [" + upperCase(fileName) + "]";
    // Centred with ties to even: 43 characters -> 18.5 -> column 18.
    const double centred = std::nearbyint((80.0 - static_cast<double>(message.size())) / 2.0);
    const auto column = static_cast<int>(centred);
    showNotice(devices, palette::greenNotice,
               {{appendedRow, column, message},
                {appendedPromptRow, appendedPromptColumn, std::string(continuePrompt)}});
}

void showPrintFileError(Devices& devices, std::string_view fileName) {
    showNotice(devices, palette::redNotice,
               {{errorRow, errorColumn, "DOS Cannot Open the Print File"},
                {errorDetailRow, errorColumn, "Another Application May Be Using"},
                {errorDetailRow + 1, errorColumn, "the Print File [" + upperCase(fileName) + "]"},
                {errorPromptRow, errorColumn, std::string(continuePrompt)}});
}

}  // namespace korvat
