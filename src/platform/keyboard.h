#pragma once
// Keys as the calculators see them: a character, or an extended key (character 0 and a scan code).

#include <cstdint>

namespace korvat {

namespace scan {
inline constexpr std::uint8_t f1 = 59, f2 = 60, f3 = 61, f4 = 62, f5 = 63, f6 = 64, f7 = 65, f8 = 66, f9 = 67,
                              f10 = 68, f11 = 133, f12 = 134;
inline constexpr std::uint8_t home = 71, up = 72, pageUp = 73, left = 75, right = 77, end = 79, down = 80,
                              pageDown = 81, ins = 82, del = 83;
}  // namespace scan

inline constexpr std::uint8_t keyBackspace = 8, keyTab = 9, keyEnter = 13, keyEsc = 27;

struct Key {
    std::uint8_t ch = 0;    // 0 for an extended key
    std::uint8_t scan = 0;  // the scan code of an extended key

    static constexpr Key character(std::uint8_t c) { return Key{c, 0}; }
    static constexpr Key extended(std::uint8_t code) { return Key{0, code}; }
    constexpr bool isExtended() const { return ch == 0; }
    bool operator==(const Key&) const = default;
};

class Keyboard {
public:
    virtual ~Keyboard() = default;
    // Blocks until a key arrives; nothing is echoed.
    virtual Key waitKey() = 0;
    // Blocks until anything at all is typed, keys the program otherwise ignores included: what
    // a notice that any key dismisses waits for. A keyboard of keys only takes the next key.
    virtual void waitAnyKey() { waitKey(); }
};

}  // namespace korvat
