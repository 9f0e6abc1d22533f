#pragma once
// The print-file report: F10 appends a text image of the calculator screen, under a heading with
// the date and time, to korvat.prn, then a notice on display page 1 tells how that went.
//
//   appendReport(devices, 18);   // a stripline analysis without a warning
//   // korvat.prn gains, each line ended by CR LF:
//   //   Veltrona Transmission Line Design / 10-21-2001 / 14:03:08 / (empty)
//   //   screen row 1, rows 5 to 18 without trailing blanks / (empty) / 46 "=" / (empty)

#include <string>
#include <string_view>
#include <vector>

#include "platform/devices.h"

namespace korvat {

inline constexpr std::string_view printFileName = "korvat.prn";

// Must be called with the calculator screen on the active page (page 0), which it reads back.
// Rows 5 to lastRow follow row 1.
// The file is opened and closed within the call and only ever appended to. A report that
// cannot be written whole leaves a regular print file byte for byte as it was.
void appendReport(Devices& devices, int lastRow);

// The screen rows a report of the active page writes: row 1, then rows 5 to lastRow, each
// without its trailing blanks.
std::vector<std::string> reportImage(const Console& console, int lastRow);

// The two notices: page 1 in white on green or on red, naming the file in upper case; any key
// returns to page 0, unchanged, in colour 7 on 1.
void showAppendedNotice(Devices& devices, std::string_view fileName);
void showPrintFileError(Devices& devices, std::string_view fileName);

}  // namespace korvat
