#include "core/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace korvat {

TEST(Printable, ControlCharactersShowAsCodes) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"8mil", "8mil"},
        {"\x1b]0;x\a", "\\x1b]0;x\\x07"},
        {"a\x7f", "a\\x7f"},
        {std::string("\0z", 2), "\\x00z"},
        {"\t\n\r", "\\x09\\x0a\\x0d"},
        {"\xc2\xb5m \xff", "\xc2\xb5m \xff"},  // bytes from 0x80 up are left to the locale
    };
    for (const auto& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.text;
}

}  // namespace korvat
