#pragma once
// Keys as text, for every test that scripts keys: characters stand for themselves, names in
// braces are keys or character codes.
//
//   keysOf("1{Home}&H{Del}{F10}{Esc}")   // '1', Home, '&', 'H', Del, F10, Esc
//   keysOf("{#200}{X:99}{^Z}")           // byte 200, extended scan code 99, control-Z
//   keysOf("{Hmoe}")                     // throws std::invalid_argument: no such key
//
// describeKeys gives the text back: describeKeys(keysOf(s)) == s for every s written in the
// shortest form.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace korvat {

std::vector<Key> keysOf(std::string_view script);
std::string describeKeys(const std::vector<Key>& keys, std::size_t from = 0,
                         std::size_t to = static_cast<std::size_t>(-1));

}  // namespace korvat
