#pragma once
// Bytes as a reader names them in a failure message: "ESC [ A ", \xNN for the rest outside
// printable ASCII. Header-only, so the end-to-end tests can use it without the unit tests'
// library.

#include <string>
#include <string_view>

namespace korvat {

inline std::string shown(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x1B) {
            text += "ESC ";
        } else if (b < 0x20 || b >= 0x7F) {
            text += "\\x" + std::to_string(b) + " ";
        } else {
            text += std::string(1, c) + " ";
        }
    }
    return text;
}

}  // namespace korvat
