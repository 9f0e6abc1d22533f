#pragma once
// A keyboard that hands out a list of keys, for running screens on the console model.

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string_view>

#include "platform/keyboard.h"

namespace korvat {

// Thrown by ScriptedKeyboard when its keys run out, so a test can stop any loop where it wants.
struct EndOfScript {};

class ScriptedKeyboard : public Keyboard {
public:
    ScriptedKeyboard() = default;
    ScriptedKeyboard(std::initializer_list<Key> keys) : keys_(keys) {}

    void push(Key key) { keys_.push_back(key); }
    void type(std::string_view text) {
        for (char c : text) push(Key::character(static_cast<std::uint8_t>(c)));
    }
    void press(std::uint8_t scanCode) { push(Key::extended(scanCode)); }
    std::size_t remaining() const { return keys_.size(); }

    Key waitKey() override {
        if (keys_.empty()) throw EndOfScript{};
        const Key key = keys_.front();
        keys_.pop_front();
        return key;
    }

private:
    std::deque<Key> keys_;
};

}  // namespace korvat
