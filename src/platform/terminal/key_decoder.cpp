#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"

namespace korvat {

namespace {

constexpr char esc = '\033';
// Longer than any key a terminal sends: a sequence still open past this is noise, not a key.
constexpr std::size_t longestSequence = 64;
constexpr std::size_t longestString = 512;

bool isParameter(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool isIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool isFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

constexpr Key extended(std::uint8_t code) { return Key::extended(code); }

// ESC [ n ~ by its number n.
std::optional<Key> tildeKey(int number) {
    switch (number) {
        case 1:
        case 7: return extended(scan::home);
        case 2: return extended(scan::ins);
        case 3: return extended(scan::del);
        case 4:
        case 8: return extended(scan::end);
        case 5: return extended(scan::pageUp);
        case 6: return extended(scan::pageDown);
        case 11: return extended(scan::f1);
        case 12: return extended(scan::f2);
        case 13: return extended(scan::f3);
        case 14: return extended(scan::f4);
        case 15: return extended(scan::f5);
        case 17: return extended(scan::f6);
        case 18: return extended(scan::f7);
        case 19: return extended(scan::f8);
        case 20: return extended(scan::f9);
        case 21: return extended(scan::f10);
        case 23: return extended(scan::f11);
        case 24: return extended(scan::f12);
        default: return std::nullopt;
    }
}

// The final letter of ESC [ x or ESC O x that means the same key in both.
std::optional<Key> cursorKey(char final) {
    switch (final) {
        case 'A': return extended(scan::up);
        case 'B': return extended(scan::down);
        case 'C': return extended(scan::right);
        case 'D': return extended(scan::left);
        case 'H': return extended(scan::home);
        case 'F': return extended(scan::end);
        default: return std::nullopt;
    }
}

// ESC O x: the cursor keys, F1-F4, and the numeric keypad in application mode, which types
// what is printed on its keys.
std::optional<Key> ss3Key(char final) {
    if (const auto key = cursorKey(final)) return key;
    if (final >= 'P' && final <= 'S') return extended(static_cast<std::uint8_t>(scan::f1 + (final - 'P')));
    if (final >= 'p' && final <= 'y') return Key::character(static_cast<std::uint8_t>('0' + (final - 'p')));
    switch (final) {
        case 'n': return Key::character('.');
        case 'k': return Key::character('+');
        case 'm': return Key::character('-');
        case 'j': return Key::character('*');
        case 'o': return Key::character('/');
        case 'X': return Key::character('=');
        case 'l': return Key::character(',');
        case 'M': return Key::character(keyEnter);
        default: return std::nullopt;
    }
}

// The numbers of "1;5" as {1, 5}; an empty field is 0. None when the text holds anything but
// digits and semicolons (private markers such as '?' and '<' belong to reports).
std::optional<std::vector<int>> numbersOf(std::string_view parameters) {
    std::vector<int> numbers(1, 0);
    for (char c : parameters) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9') {
            numbers.back() = std::min(numbers.back() * 10 + (c - '0'), 100000);
        } else {
            return std::nullopt;
        }
    }
    return numbers;
}

// ESC [ code u and ESC [ code ; modifiers u, the key form of the kitty and fixterms keyboard
// protocols, with the sub-fields after ':' (shifted and base keys, event type) allowed: the
// unmodified key acts as the character of its code, and its release does nothing.
std::optional<Key> codeKey(std::string_view parameters) {
    std::vector<std::vector<int>> fields;
    for (std::size_t at = 0;;) {
        const std::size_t end = std::min(parameters.find(';', at), parameters.size());
        std::string field(parameters.substr(at, end - at));
        for (char& c : field)
            if (c == ':') c = ';';
        const auto numbers = numbersOf(field);
        if (!numbers) return std::nullopt;
        fields.push_back(*numbers);
        if (end == parameters.size()) break;
        at = end + 1;
    }
    if (fields.size() > 3) return std::nullopt;
    int code = fields[0][0];
    if (fields.size() >= 2) {
        const std::vector<int>& modifiers = fields[1];
        if (modifiers.size() > 1 && modifiers[1] == 3) return std::nullopt;  // released
        // Shift alone with the shifted key given: that key, as the character typed.
        const bool shifted = modifiers[0] == 2 && fields[0].size() > 1 && fields[0][1] > 0;
        if (shifted) code = fields[0][1];
        if (modifiers[0] > 1 && !shifted) return std::nullopt;
    }
    if (code < 1 || code >= 0xE000) return std::nullopt;  // from 0xE000 on: keys with no character
    return keyFromCharacter(static_cast<char32_t>(code));
}

// ESC [ parameters final, without intermediates. Only unmodified keys act: a modifier other
// than 1 (none) makes a key the program has no use for.
std::optional<Key> csiKey(std::string_view parameters, char final) {
    if (final == 'u') return codeKey(parameters);
    const auto numbers = numbersOf(parameters);
    if (!numbers || numbers->size() > 2) return std::nullopt;
    if (numbers->size() == 2 && (*numbers)[1] > 1) return std::nullopt;
    const int first = (*numbers)[0];
    if (final == '~') return tildeKey(first);
    if (first > 1) return std::nullopt;
    return cursorKey(final);
}

DecodedInput ignored(std::size_t length) { return {length, std::nullopt}; }

// The whole of an input that is not complete yet: wait for more, or take what came as noise.
DecodedInput unfinished(std::string_view bytes, bool gapFollows, std::size_t limit) {
    if (gapFollows || bytes.size() > limit) return ignored(bytes.size());
    return {};
}

}  // namespace

std::optional<Key> keyFromCharacter(char32_t ch) {
    if (ch == 127 || ch == keyBackspace) return Key::character(keyBackspace);
    // Enter arrives as a carriage return; a line feed is Ctrl-J, a control character like others.
    if (ch == 0) return std::nullopt;  // would read as an extended key
    if (ch < 128) return Key::character(static_cast<std::uint8_t>(ch));
    // Only the upper half: a typed arrow glyph must not turn into a control key such as Esc.
    const std::optional<std::uint8_t> code = unicodeToCp437(ch);
    if (!code || *code < 128) return std::nullopt;
    return Key::character(*code);
}

KeyDecoder::KeyDecoder(std::vector<KeyString> terminalKeys, bool utf8) : utf8_(utf8) {
    // Only escape sequences: single bytes such as kbs (8 or 127) are characters already.
    for (KeyString& k : terminalKeys)
        if (k.bytes.size() > 1 && k.bytes[0] == esc) terminalKeys_.push_back(std::move(k));
}

DecodedInput KeyDecoder::decode(std::string_view bytes, bool gapFollows) const {
    if (bytes.empty()) return {};
    // The 8-bit CSI (U+009B, or the byte 0x9B without UTF-8) is read as ESC [.
    const std::string_view c1Csi = utf8_ ? "\xC2\x9B" : "\x9B";
    if (bytes.starts_with(c1Csi)) {
        const std::string sevenBit = "\033[" + std::string(bytes.substr(c1Csi.size()));
        DecodedInput decoded = decodeEscape(sevenBit, gapFollows);
        if (decoded.complete()) decoded.length = std::max<std::size_t>(decoded.length, 2) - 2 + c1Csi.size();
        return decoded;
    }
    return bytes[0] == esc ? decodeEscape(bytes, gapFollows) : decodeCharacter(bytes, gapFollows);
}

DecodedInput KeyDecoder::decodeCharacter(std::string_view bytes, bool gapFollows) const {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (!utf8_ || lead < 0x80) return {1, keyFromCharacter(lead)};
    std::size_t length = 0;
    char32_t ch = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        ch = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        ch = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        ch = lead & 0x07;
    } else {
        return ignored(1);  // a stray continuation byte or a byte UTF-8 never uses
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) return gapFollows ? ignored(i) : DecodedInput{};
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) return ignored(i);
        ch = (ch << 6) | (next & 0x3F);
    }
    constexpr std::array<char32_t, 5> smallest = {0, 0, 0x80, 0x800, 0x10000};
    if (ch < smallest[length] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return ignored(length);
    return {length, keyFromCharacter(ch)};
}

std::optional<DecodedInput> KeyDecoder::matchTerminalKey(std::string_view bytes, bool gapFollows) const {
    const KeyString* longest = nullptr;
    bool mayGrow = false;
    for (const KeyString& k : terminalKeys_) {
        if (bytes.starts_with(k.bytes)) {
            if (longest == nullptr || k.bytes.size() > longest->bytes.size()) longest = &k;
        } else if (std::string_view(k.bytes).starts_with(bytes)) {
            mayGrow = true;
        }
    }
    if (mayGrow && !gapFollows) return DecodedInput{};
    if (longest != nullptr) return DecodedInput{longest->bytes.size(), longest->key};
    return std::nullopt;
}

DecodedInput KeyDecoder::decodeEscape(std::string_view bytes, bool gapFollows) const {
    const std::size_t n = bytes.size();
    if (n == 1) return gapFollows ? DecodedInput{1, Key::character(keyEsc)} : DecodedInput{};
    const char second = bytes[1];

    if (second == '[' || second == 'O') {
        // Control sequence: parameters, intermediates, a final byte. SS3 takes no intermediates.
        const bool csi = second == '[';
        if (n == 2) return gapFollows ? ignored(2) : DecodedInput{};  // Alt-[ or Alt-O
        if (csi && bytes[2] == '[') {
            // The Linux console's F1-F5: ESC [ [ A-E.
            if (n == 3) return gapFollows ? ignored(3) : DecodedInput{};
            const char final = bytes[3];
            if (final >= 'A' && final <= 'E')
                return {4, extended(static_cast<std::uint8_t>(scan::f1 + (final - 'A')))};
            return ignored(isFinal(static_cast<unsigned char>(final)) ? 4 : 3);
        }
        std::size_t i = 2;
        while (i < n && isParameter(static_cast<unsigned char>(bytes[i]))) ++i;
        const std::size_t parametersEnd = i;
        while (csi && i < n && isIntermediate(static_cast<unsigned char>(bytes[i]))) {
            // rxvt ends its shifted keys with '$' (ESC [ 2 $); a report has a final after it.
            if (bytes[i] == '$' && (i + 1 == n ? gapFollows : bytes[i + 1] != 'y')) {
                return ignored(i + 1);
            }
            ++i;
        }
        if (i == n) return unfinished(bytes, gapFollows, longestSequence);
        const auto final = static_cast<unsigned char>(bytes[i]);
        if (!isFinal(final)) {
            // Broken off by a byte that cannot be in it: drop what came, read that byte anew.
            return ignored(csi ? i : 2);
        }
        std::size_t length = i + 1;
        if (csi && final == 'M' && length == 3) {
            // An old-style mouse report carries three raw bytes after ESC [ M.
            if (n < length + 3) return unfinished(bytes, gapFollows, longestSequence);
            return ignored(length + 3);
        }
        const std::string_view parameters = bytes.substr(2, parametersEnd - 2);
        std::optional<Key> key;
        if (parametersEnd == i) {
            key = csi ? csiKey(parameters, static_cast<char>(final))
                      : (parameters.empty() ? ss3Key(static_cast<char>(final)) : std::nullopt);
        }
        if (!key) {
            const std::string_view whole = bytes.substr(0, length);
            for (const KeyString& k : terminalKeys_)
                if (k.bytes == whole) key = k.key;
        }
        return {length, key};
    }

    if (const auto known = matchTerminalKey(bytes, gapFollows)) return *known;

    if (second == esc) {
        // Alt with a key that sends a sequence, or Esc typed twice.
        if (n == 2) return gapFollows ? DecodedInput{1, Key::character(keyEsc)} : DecodedInput{};
        if (bytes[2] == '[' || bytes[2] == 'O') {
            const DecodedInput inner = decodeEscape(bytes.substr(1), gapFollows);
            return inner.complete() ? ignored(inner.length + 1) : DecodedInput{};
        }
        return {1, Key::character(keyEsc)};
    }

    if (second == ']' || second == 'P' || second == '_' || second == '^' || second == 'X') {
        // A string from the terminal, ended by BEL or ESC \. Without its end it was Alt with
        // that letter, and what follows is read as keys.
        for (std::size_t i = 2; i < n; ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c == 0x07) return ignored(i + 1);
            if (c == 0x1B) {
                if (i + 1 == n) return gapFollows ? ignored(2) : DecodedInput{};
                return ignored(bytes[i + 1] == '\\' ? i + 2 : 2);
            }
            if (c < 0x20) return ignored(2);
        }
        if (gapFollows || n > longestString) return ignored(2);
        return {};
    }

    // Alt with a character: read the whole character, however many bytes it takes.
    const DecodedInput character = decodeCharacter(bytes.substr(1), gapFollows);
    return character.complete() ? ignored(character.length + 1) : DecodedInput{};
}

}  // namespace korvat
