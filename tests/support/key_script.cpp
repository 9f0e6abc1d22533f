#include "support/key_script.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <stdexcept>

namespace korvat {

namespace {

const std::map<std::string, Key, std::less<>>& namedKeys() {
    static const std::map<std::string, Key, std::less<>> named = {
        {"Home", Key::extended(scan::home)},   {"End", Key::extended(scan::end)},
        {"Left", Key::extended(scan::left)},   {"Right", Key::extended(scan::right)},
        {"Up", Key::extended(scan::up)},       {"Down", Key::extended(scan::down)},
        {"Ins", Key::extended(scan::ins)},     {"Del", Key::extended(scan::del)},
        {"PgUp", Key::extended(scan::pageUp)}, {"PgDn", Key::extended(scan::pageDown)},
        {"F1", Key::extended(scan::f1)},       {"F2", Key::extended(scan::f2)},
        {"F3", Key::extended(scan::f3)},       {"F4", Key::extended(scan::f4)},
        {"F5", Key::extended(scan::f5)},       {"F6", Key::extended(scan::f6)},
        {"F7", Key::extended(scan::f7)},       {"F8", Key::extended(scan::f8)},
        {"F9", Key::extended(scan::f9)},       {"F10", Key::extended(scan::f10)},
        {"F11", Key::extended(scan::f11)},     {"F12", Key::extended(scan::f12)},
        {"BS", Key::character(keyBackspace)},  {"Tab", Key::character(keyTab)},
        {"Enter", Key::character(keyEnter)},   {"Esc", Key::character(keyEsc)},
        {"Sp", Key::character(' ')},
    };
    return named;
}

[[noreturn]] void refuse(std::string_view script, std::string_view why) {
    throw std::invalid_argument("key script \"" + std::string(script) + "\": " + std::string(why));
}

// A byte from 0 to 255 written in decimal.
std::uint8_t byteOf(std::string_view script, std::string_view digits) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() || value > 255)
        refuse(script, "not a byte: " + std::string(digits));
    return static_cast<std::uint8_t>(value);
}

}  // namespace

std::vector<Key> keysOf(std::string_view script) {
    std::vector<Key> keys;
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (script[i] != '{') {
            keys.push_back(Key::character(static_cast<std::uint8_t>(script[i])));
            continue;
        }
        const std::size_t close = script.find('}', i);
        if (close == std::string_view::npos) refuse(script, "a brace that does not close");
        const std::string_view name = script.substr(i + 1, close - i - 1);
        i = close;
        if (name.starts_with('#')) {
            keys.push_back(Key::character(byteOf(script, name.substr(1))));
        } else if (name.starts_with("X:")) {
            keys.push_back(Key::extended(byteOf(script, name.substr(2))));
        } else if (name.size() == 2 && name[0] == '^' && name[1] >= 'A' && name[1] <= 'Z') {
            keys.push_back(Key::character(static_cast<std::uint8_t>(name[1] - 'A' + 1)));
        } else if (const auto named = namedKeys().find(name); named != namedKeys().end()) {
            keys.push_back(named->second);
        } else {
            refuse(script, "no key named " + std::string(name));
        }
    }
    return keys;
}

std::string describeKeys(const std::vector<Key>& keys, std::size_t from, std::size_t to) {
    std::string text;
    to = std::min(to, keys.size());
    for (std::size_t i = from; i < to; ++i) {
        const Key key = keys[i];
        const auto named = std::find_if(namedKeys().begin(), namedKeys().end(),
                                        [&](const auto& entry) { return entry.second == key; });
        if (named != namedKeys().end()) {
            text += "{" + named->first + "}";
        } else if (key.isExtended()) {
            text += "{X:" + std::to_string(key.scan) + "}";
        } else if (key.ch >= 1 && key.ch <= 26) {
            text += std::string("{^") + static_cast<char>('A' + key.ch - 1) + "}";
        } else if (key.ch < 32 || key.ch > 126 || key.ch == '{' || key.ch == '}') {
            text += "{#" + std::to_string(key.ch) + "}";
        } else {
            text += static_cast<char>(key.ch);
        }
    }
    return text;
}

}  // namespace korvat
