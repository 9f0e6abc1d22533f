// Any bytes from a keyboard decode, key by key, to their end. With the gap passed every decode
// completes and takes at least one byte and no more than there are; without it, a decode that
// completes on the first bytes gives the same key of the same length once more bytes follow,
// so that how the bytes are split between reads changes nothing.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_require.h"
#include "platform/terminal/key_decoder.h"

namespace korvat {

namespace {

// Key strings as a terminfo entry gives them, some overlapping the built-in forms (vt100's
// keypad-like kf5-kf10) or one another.
std::vector<KeyString> terminalKeys() {
    return {{"\033OP", Key::extended(scan::f1)},    {"\033Ot", Key::extended(scan::f5)},
            {"\033[11~", Key::extended(scan::f1)},  {"\033[A", Key::extended(scan::up)},
            {"\033[1~", Key::extended(scan::home)}, {"\177", Key::character(keyBackspace)},
            {"\033[Z", Key::character('Z')},        {"\033[E", Key::character('5')}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const KeyDecoder latin1(terminalKeys(), false), utf8(terminalKeys(), true);
    const KeyDecoder& decoder = (data[0] & 1) != 0 ? utf8 : latin1;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    while (!rest.empty()) {
        const DecodedInput waiting = decoder.decode(rest, false);
        require(waiting.length <= rest.size());
        // A decision made on the first bytes stands when more bytes follow them.
        for (std::size_t cut = 1; cut < rest.size() && cut <= 32; ++cut) {
            const DecodedInput early = decoder.decode(rest.substr(0, cut), false);
            require(early.length <= cut);
            if (early.complete()) require(early.length == waiting.length && early.key == waiting.key);
        }
        const DecodedInput taken = waiting.complete() ? waiting : decoder.decode(rest, true);
        require(taken.complete() && taken.length <= rest.size());
        rest.remove_prefix(taken.length);
    }
    return 0;
}

}  // namespace korvat
