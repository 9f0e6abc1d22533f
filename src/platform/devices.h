#pragma once
// What a screen may talk to: the console model, the keyboard, the clock and the print file.

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/print_file.h"

namespace korvat {

struct Devices {
    Console& console;
    Keyboard& keyboard;
    Clock& clock;
    PrintFile& printFile;
};

}  // namespace korvat
