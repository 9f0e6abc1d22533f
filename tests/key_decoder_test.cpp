// Keyboard bytes to PC keys: the terminal types' own key strings and the common forms that
// terminals send whatever TERM says.

#include "platform/terminal/key_decoder.h"
#include "support/shown_bytes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace korvat {

namespace {

// Both helpers shorten the tables below. chr converts through an unsigned byte, so a char that is
// negative on this platform still becomes a code from 0 to 255.
constexpr Key ext(std::uint8_t code) { return Key::extended(code); }
constexpr Key chr(char c) { return Key::character(static_cast<std::uint8_t>(c)); }

// The key each terminfo capability stands for, as the program reads it.
const std::map<std::string, Key>& capabilityKeys() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // Lookups use at(), which throws for an unknown name: a capability added to terminalTypes()
    // needs a row here first. The keypad names stand for places on a PC keypad: ka1 is the upper
    // left key and so 7, kb2 the middle and so 5, kc3 the lower right and so 3. These keys and
    // kent are characters, whereas the cursor and function keys are extended codes.
    static const std::map<std::string, Key> keys = {
        {"kf1", ext(scan::f1)},     {"kf2", ext(scan::f2)},
        {"kf3", ext(scan::f3)},     {"kf4", ext(scan::f4)},
        {"kf5", ext(scan::f5)},     {"kf6", ext(scan::f6)},
        {"kf7", ext(scan::f7)},     {"kf8", ext(scan::f8)},
        {"kf9", ext(scan::f9)},     {"kf10", ext(scan::f10)},
        {"kf11", ext(scan::f11)},   {"kf12", ext(scan::f12)},
        {"kcuu1", ext(scan::up)},   {"kcud1", ext(scan::down)},
        {"kcub1", ext(scan::left)}, {"kcuf1", ext(scan::right)},
        {"khome", ext(scan::home)}, {"kend", ext(scan::end)},
        {"kich1", ext(scan::ins)},  {"kdch1", ext(scan::del)},
        {"kpp", ext(scan::pageUp)}, {"knp", ext(scan::pageDown)},
        {"kent", chr(keyEnter)},    {"ka1", chr('7')},
        {"ka3", chr('9')},          {"kb2", chr('5')},
        {"kc1", chr('1')},          {"kc3", chr('3')},
    };
    return keys;
}

// One terminfo string: the capability's name, which has to be a key of capabilityKeys(), and the
// bytes the terminal sends for it.
struct Capability {
    std::string name;
    std::string bytes;
};

// One terminal type as the tests see it. The keys of keypadWins are capability names, not byte
// strings, and its values replace the answer of capabilityKeys() when the expected key is worked
// out.
struct TerminalType {
    std::string name;
    std::vector<Capability> capabilities;
    // Strings that the keypad sends in application mode although terminfo gives them another
    // meaning: the keypad types what is printed on it.
    std::map<std::string, Key> keypadWins;
};

// From `infocmp -1 NAME`; PuTTY's entry as ncurses describes it.
const std::vector<TerminalType>& terminalTypes() {
    // The last braces of each entry are keypadWins, and only vt100 fills them. Its terminfo entry
    // calls ESC O t F5, but that is also what the 4 of an application keypad sends, so kf5 is
    // listed there as '4'. Likewise its ka1 is ESC O q, the keypad's 1, although capabilityKeys()
    // has 7 for ka1. F1 to F4 and kent need no override, because ESC O P to ESC O S and ESC O M
    // mean the same key both ways.
    static const std::vector<TerminalType> types = {
        {"xterm-256color",
         {{"ka1", "\033Ow"},   {"ka3", "\033Oy"},    {"kb2", "\033Ou"},    {"kc1", "\033Oq"},
          {"kc3", "\033Os"},   {"kcub1", "\033OD"},  {"kcud1", "\033OB"},  {"kcuf1", "\033OC"},
          {"kcuu1", "\033OA"}, {"kdch1", "\033[3~"}, {"kend", "\033OF"},   {"kent", "\033OM"},
          {"kf1", "\033OP"},   {"kf10", "\033[21~"}, {"kf11", "\033[23~"}, {"kf12", "\033[24~"},
          {"kf2", "\033OQ"},   {"kf3", "\033OR"},    {"kf4", "\033OS"},    {"kf5", "\033[15~"},
          {"kf6", "\033[17~"}, {"kf7", "\033[18~"},  {"kf8", "\033[19~"},  {"kf9", "\033[20~"},
          {"khome", "\033OH"}, {"kich1", "\033[2~"}, {"knp", "\033[6~"},   {"kpp", "\033[5~"}},
         {}},
        {"screen-256color",
         {{"kcub1", "\033OD"},  {"kcud1", "\033OB"},  {"kcuf1", "\033OC"},  {"kcuu1", "\033OA"},
          {"kdch1", "\033[3~"}, {"kend", "\033[4~"},  {"kf1", "\033OP"},    {"kf10", "\033[21~"},
          {"kf11", "\033[23~"}, {"kf12", "\033[24~"}, {"kf2", "\033OQ"},    {"kf3", "\033OR"},
          {"kf4", "\033OS"},    {"kf5", "\033[15~"},  {"kf6", "\033[17~"},  {"kf7", "\033[18~"},
          {"kf8", "\033[19~"},  {"kf9", "\033[20~"},  {"khome", "\033[1~"}, {"kich1", "\033[2~"},
          {"knp", "\033[6~"},   {"kpp", "\033[5~"}},
         {}},
        {"tmux-256color",
         {{"kcub1", "\033OD"},  {"kcud1", "\033OB"},  {"kcuf1", "\033OC"},  {"kcuu1", "\033OA"},
          {"kdch1", "\033[3~"}, {"kend", "\033[4~"},  {"kf1", "\033OP"},    {"kf10", "\033[21~"},
          {"kf11", "\033[23~"}, {"kf12", "\033[24~"}, {"kf2", "\033OQ"},    {"kf3", "\033OR"},
          {"kf4", "\033OS"},    {"kf5", "\033[15~"},  {"kf6", "\033[17~"},  {"kf7", "\033[18~"},
          {"kf8", "\033[19~"},  {"kf9", "\033[20~"},  {"khome", "\033[1~"}, {"kich1", "\033[2~"},
          {"knp", "\033[6~"},   {"kpp", "\033[5~"}},
         {}},
        {"linux",
         {{"kb2", "\033[G"},    {"kcub1", "\033[D"},  {"kcud1", "\033[B"},  {"kcuf1", "\033[C"},
          {"kcuu1", "\033[A"},  {"kdch1", "\033[3~"}, {"kend", "\033[4~"},  {"kf1", "\033[[A"},
          {"kf10", "\033[21~"}, {"kf11", "\033[23~"}, {"kf12", "\033[24~"}, {"kf2", "\033[[B"},
          {"kf3", "\033[[C"},   {"kf4", "\033[[D"},   {"kf5", "\033[[E"},   {"kf6", "\033[17~"},
          {"kf7", "\033[18~"},  {"kf8", "\033[19~"},  {"kf9", "\033[20~"},  {"khome", "\033[1~"},
          {"kich1", "\033[2~"}, {"knp", "\033[6~"},   {"kpp", "\033[5~"}},
         {}},
        {"vt100",
         {{"ka1", "\033Oq"},   {"ka3", "\033Os"},   {"kb2", "\033Or"},   {"kc1", "\033Op"},
          {"kc3", "\033On"},   {"kcub1", "\033OD"}, {"kcud1", "\033OB"}, {"kcuf1", "\033OC"},
          {"kcuu1", "\033OA"}, {"kent", "\033OM"},  {"kf1", "\033OP"},   {"kf10", "\033Ox"},
          {"kf2", "\033OQ"},   {"kf3", "\033OR"},   {"kf4", "\033OS"},   {"kf5", "\033Ot"},
          {"kf6", "\033Ou"},   {"kf7", "\033Ov"},   {"kf8", "\033Ol"},   {"kf9", "\033Ow"}},
         {{"ka1", chr('1')},
          {"ka3", chr('3')},
          {"kb2", chr('2')},
          {"kc1", chr('0')},
          {"kc3", chr('.')},
          {"kf5", chr('4')},
          {"kf6", chr('5')},
          {"kf7", chr('6')},
          {"kf8", chr(',')},
          {"kf9", chr('7')},
          {"kf10", chr('8')}}},
        {"vt220",
         {{"kcub1", "\033[D"},
          {"kcud1", "\033[B"},
          {"kcuf1", "\033[C"},
          {"kcuu1", "\033[A"},
          {"kdch1", "\033[3~"},
          {"kf1", "\033OP"},
          {"kf10", "\033[21~"},
          {"kf11", "\033[23~"},
          {"kf12", "\033[24~"},
          {"kf2", "\033OQ"},
          {"kf3", "\033OR"},
          {"kf4", "\033OS"},
          {"kf6", "\033[17~"},
          {"kf7", "\033[18~"},
          {"kf8", "\033[19~"},
          {"kf9", "\033[20~"},
          {"kich1", "\033[2~"},
          {"knp", "\033[6~"},
          {"kpp", "\033[5~"}},
         {}},
        {"putty",
         {{"kb2", "\033[G"},    {"kcub1", "\033OD"},  {"kcud1", "\033OB"},  {"kcuf1", "\033OC"},
          {"kcuu1", "\033OA"},  {"kdch1", "\033[3~"}, {"kend", "\033[4~"},  {"kf1", "\033[11~"},
          {"kf10", "\033[21~"}, {"kf11", "\033[23~"}, {"kf12", "\033[24~"}, {"kf2", "\033[12~"},
          {"kf3", "\033[13~"},  {"kf4", "\033[14~"},  {"kf5", "\033[15~"},  {"kf6", "\033[17~"},
          {"kf7", "\033[18~"},  {"kf8", "\033[19~"},  {"kf9", "\033[20~"},  {"khome", "\033[1~"},
          {"kich1", "\033[2~"}, {"knp", "\033[6~"},   {"kpp", "\033[5~"}},
         {}},
        {"rxvt-unicode",
         {{"ka1", "\033Ow"},    {"ka3", "\033Oy"},    {"kb2", "\033Ou"},    {"kc1", "\033Oq"},
          {"kc3", "\033Os"},    {"kcub1", "\033[D"},  {"kcud1", "\033[B"},  {"kcuf1", "\033[C"},
          {"kcuu1", "\033[A"},  {"kdch1", "\033[3~"}, {"kend", "\033[8~"},  {"kent", "\033OM"},
          {"kf1", "\033[11~"},  {"kf10", "\033[21~"}, {"kf11", "\033[23~"}, {"kf12", "\033[24~"},
          {"kf2", "\033[12~"},  {"kf3", "\033[13~"},  {"kf4", "\033[14~"},  {"kf5", "\033[15~"},
          {"kf6", "\033[17~"},  {"kf7", "\033[18~"},  {"kf8", "\033[19~"},  {"kf9", "\033[20~"},
          {"khome", "\033[7~"}, {"kich1", "\033[2~"}, {"knp", "\033[6~"},   {"kpp", "\033[5~"}},
         {}},
    };
    return types;
}

// Hands over every string with its plain terminfo meaning and leaves keypadWins out on purpose:
// settling the clash is the decoder's job. For vt100 it is told that ESC O t is F5 and still has
// to answer '4'.
KeyDecoder decoderFor(const TerminalType& type) {
    std::vector<KeyString> keys;
    for (const Capability& c : type.capabilities) keys.push_back({c.bytes, capabilityKeys().at(c.name)});
    return KeyDecoder(keys);
}

// The decoder at index 0 knows no terminal type at all; the others follow in the order of
// terminalTypes(), so the decoder at index d belongs to type d - 1. The common forms test relies
// on this shift to name the type in its messages.
std::vector<KeyDecoder> everyDecoder() {
    std::vector<KeyDecoder> decoders = {KeyDecoder()};
    for (const TerminalType& type : terminalTypes()) decoders.push_back(decoderFor(type));
    return decoders;
}

// Bytes that form one whole sequence, with the key they give. An empty key does not mean that the
// decoder is still waiting: the length must cover all the bytes all the same, so that nothing of
// the sequence is typed as text.
struct KeyCase {
    std::string bytes;
    std::optional<Key> key;  // none: read whole and ignored
};

// Every form a terminal commonly sends for the keys the program uses, whatever TERM says.
const std::vector<KeyCase>& commonForms() {
    // Two tests use each row, so it must hold under every decoder of everyDecoder(), and no
    // shorter beginning of it may be complete. That is why ESC [ G is absent: linux and putty make
    // it keypad 5, while other types give it no key. The end can depend on what came before: ESC [
    // 2 $ is whole at the dollar sign, but ESC [ ? 1 ; 2 $ must wait for the y. In the u forms the
    // modifier is one more than its bits, so 2 is Shift and 5 is Ctrl; after a colon, 2 is a
    // repeat and 3 a release.
    static const std::vector<KeyCase> cases = {
        {"\033[A", ext(scan::up)},
        {"\033[B", ext(scan::down)},
        {"\033[C", ext(scan::right)},
        {"\033[D", ext(scan::left)},
        {"\033OA", ext(scan::up)},
        {"\033OB", ext(scan::down)},
        {"\033OC", ext(scan::right)},
        {"\033OD", ext(scan::left)},
        {"\033[1;1D", ext(scan::left)},
        {"\033[1D", ext(scan::left)},
        {"\033[H", ext(scan::home)},
        {"\033[F", ext(scan::end)},
        {"\033OH", ext(scan::home)},
        {"\033OF", ext(scan::end)},
        {"\033[1~", ext(scan::home)},
        {"\033[4~", ext(scan::end)},
        {"\033[7~", ext(scan::home)},
        {"\033[8~", ext(scan::end)},
        {"\033[2~", ext(scan::ins)},
        {"\033[3~", ext(scan::del)},
        {"\033[5~", ext(scan::pageUp)},
        {"\033[6~", ext(scan::pageDown)},
        {"\033OP", ext(scan::f1)},
        {"\033OQ", ext(scan::f2)},
        {"\033OR", ext(scan::f3)},
        {"\033OS", ext(scan::f4)},
        {"\033[11~", ext(scan::f1)},
        {"\033[12~", ext(scan::f2)},
        {"\033[13~", ext(scan::f3)},
        {"\033[14~", ext(scan::f4)},
        {"\033[[A", ext(scan::f1)},
        {"\033[[B", ext(scan::f2)},
        {"\033[[C", ext(scan::f3)},
        {"\033[[D", ext(scan::f4)},
        {"\033[[E", ext(scan::f5)},
        {"\033[15~", ext(scan::f5)},
        {"\033[17~", ext(scan::f6)},
        {"\033[18~", ext(scan::f7)},
        {"\033[19~", ext(scan::f8)},
        {"\033[20~", ext(scan::f9)},
        {"\033[21~", ext(scan::f10)},
        {"\033[23~", ext(scan::f11)},
        {"\033[24~", ext(scan::f12)},
        // The numeric keypad in application mode types what is printed on it.
        {"\033Op", chr('0')},
        {"\033Oq", chr('1')},
        {"\033Or", chr('2')},
        {"\033Os", chr('3')},
        {"\033Ot", chr('4')},
        {"\033Ou", chr('5')},
        {"\033Ov", chr('6')},
        {"\033Ow", chr('7')},
        {"\033Ox", chr('8')},
        {"\033Oy", chr('9')},
        {"\033On", chr('.')},
        {"\033Ok", chr('+')},
        {"\033Om", chr('-')},
        {"\033Oj", chr('*')},
        {"\033Oo", chr('/')},
        {"\033OX", chr('=')},
        {"\033OM", chr(keyEnter)},
        // The key form of the kitty and fixterms keyboard protocols: ESC [ code u.
        {"\033[27u", chr(keyEsc)},
        {"\033[13u", chr(keyEnter)},
        {"\033[9u", chr(keyTab)},
        {"\033[127u", chr(keyBackspace)},
        {"\033[97u", chr('a')},
        {"\033[49;1u", chr('1')},
        {"\033[233u", Key::character(130)},  // é
        {"\033[97;1:2u", chr('a')},          // held down, repeating
        {"\033[97:65;2u", chr('A')},         // Shift with the shifted key
        {"\033[97;1:3u", std::nullopt},      // released
        {"\033[97;5u", std::nullopt},        // Ctrl-a
        {"\033[97;2u", std::nullopt},        // Shift without the shifted key
        {"\033[57399u", std::nullopt},       // kitty's keypad 0, a key without a character
        {"\033[0u", std::nullopt},
        // Keys with modifiers, and everything else that is well formed: read whole, no key.
        {"\033[1;5D", std::nullopt},   // Ctrl-Left
        {"\033[1;2R", std::nullopt},   // Shift-F3 (also a cursor position report)
        {"\033[1;3A", std::nullopt},   // Alt-Up
        {"\033[15;5~", std::nullopt},  // Ctrl-F5
        {"\033[3;2~", std::nullopt},   // Shift-Del
        {"\033O2P", std::nullopt},     // Shift-F1, older xterm
        {"\033O1;5A", std::nullopt},
        {"\033[Z", std::nullopt},  // Shift-Tab
        {"\033[E", std::nullopt},  // keypad 5 without Num Lock
        {"\033OE", std::nullopt},
        {"\033[25~", std::nullopt},  // F13
        {"\033[99~", std::nullopt},
        {"\033[200~", std::nullopt},       // pasting begins
        {"\033[?1;2c", std::nullopt},      // device attributes report
        {"\033[12;40R", std::nullopt},     // cursor position report
        {"\033[I", std::nullopt},          // focus in
        {"\033[<0;10;20M", std::nullopt},  // mouse report
        {"\033[M !!", std::nullopt},       // old-style mouse report with its three bytes
        {"\033[2$", std::nullopt},         // rxvt Shift-Ins
        {"\033[7^", std::nullopt},         // rxvt Ctrl-Home
        {"\033[?1;2$y", std::nullopt},     // mode report
        {"\033[1 q", std::nullopt},        // intermediates
        {"\033[[Z", std::nullopt},
        {"\033]11;rgb:0000/0000/0000\a", std::nullopt},      // colour report, BEL
        {"\033]11;rgb:ffff/ffff/ffff\033\\", std::nullopt},  // colour report, ST
        {"\033P1$r0m\033\\", std::nullopt},                  // a DCS reply
        {"\033x", std::nullopt},                             // Alt-x
        {"\033\r", std::nullopt},                            // Alt-Enter
        {"\033\x7f", std::nullopt},                          // Alt-Backspace
        {"\033\xc3\xa9", std::nullopt},                      // Alt-é
        {"\033\033[A", std::nullopt},                        // Alt-Up as some terminals send it
        {"\033\033OP", std::nullopt},
    };
    return cases;
}

// Runs each form under each decoder twice, once with another key right behind it and once followed
// by a pause. The terminal type's own strings must therefore neither change a common form nor make
// it longer or shorter.
TEST(KeyDecoder, CommonFormsAreReadWholeUnderEveryTerminalType) {
    const std::vector<KeyDecoder> decoders = everyDecoder();
    for (std::size_t d = 0; d < decoders.size(); ++d) {
        const std::string type = d == 0 ? "no terminal type" : terminalTypes()[d - 1].name;
        for (const KeyCase& c : commonForms()) {
            // With a key right behind: the sequence ends where it should, and that key is next.
            const std::string bytes = c.bytes + "7";
            // The false says that no pause followed, so the decoder has to find the end from the
            // bytes alone. For ESC [ 1 ; 5 D with the 7 behind it, the length must be 6, which
            // leaves exactly the 7.
            const DecodedInput got = decoders[d].decode(bytes, false);
            EXPECT_EQ(got.length, c.bytes.size()) << type << ": " << shown(c.bytes);
            EXPECT_EQ(got.key, c.key) << type << ": " << shown(c.bytes);
            // Decodes what is left, the way input is read on after a key. The view points into
            // bytes, which outlives it. If the length came back as 0, this would read the same
            // sequence again and fail as well; a length beyond the end would make substr throw.
            EXPECT_EQ(decoders[d].decode(std::string_view(bytes).substr(got.length), false).key, chr('7'))
                << type << ": " << shown(c.bytes);
            // Alone, followed by the gap: the same.
            const DecodedInput alone = decoders[d].decode(c.bytes, true);
            EXPECT_EQ(alone.length, c.bytes.size()) << type << ": " << shown(c.bytes);
            EXPECT_EQ(alone.key, c.key) << type << ": " << shown(c.bytes);
        }
    }
}

// Checks the strings a decoder was built from, where the common forms test checks those it knows
// anyway. No pause is reported, so each string has to be accepted at its last byte, without
// waiting to see whether more follows.
TEST(KeyDecoder, EveryTerminalTypesOwnStringsGiveTheirKeys) {
    for (const TerminalType& type : terminalTypes()) {
        const KeyDecoder decoder = decoderFor(type);
        for (const Capability& c : type.capabilities) {
            const auto wins = type.keypadWins.find(c.name);
            // The override is looked up by capability name and goes first. For vt100, kf9 sends
            // ESC O w and is expected as '7', not F9; kcuu1 has no override and stays Up.
            const Key expected = wins != type.keypadWins.end() ? wins->second : capabilityKeys().at(c.name);
            const DecodedInput got = decoder.decode(c.bytes, false);
            EXPECT_EQ(got.length, c.bytes.size()) << type.name << " " << c.name;
            EXPECT_EQ(got.key, expected) << type.name << " " << c.name;
        }
    }
}

// A string given to the constructor counts for that decoder alone, and it adds to the common forms
// instead of replacing them: the VT52 decoder still reads ESC [ A as Up. Without the string, the
// same bytes are consumed whole but give no key, as ESC A with length 2 shows.
TEST(KeyDecoder, StringsOnlyTheTerminalTypeNamesAreItsKeys) {
    // ESC A is Up on a VT52 but Alt-A elsewhere; ESC [ G is keypad 5 on the Linux console.
    const KeyDecoder vt52({{"\033A", ext(scan::up)}, {"\033B", ext(scan::down)}});
    const KeyDecoder linux({{"\033[G", chr('5')}});
    const KeyDecoder none;
    // The rows hold references to the three decoders above, so those must be declared first and
    // live as long as the table.
    const struct {
        const KeyDecoder& decoder;
        const char* bytes;
        DecodedInput expected;
    } cases[] = {
        {vt52, "\033A", {2, ext(scan::up)}}, {vt52, "\033B", {2, ext(scan::down)}},
        {none, "\033A", {2, std::nullopt}},  {linux, "\033[G", {3, chr('5')}},
        {none, "\033[G", {3, std::nullopt}}, {vt52, "\033[A", {3, ext(scan::up)}},
    };
    for (const auto& c : cases) {
        const DecodedInput got = c.decoder.decode(c.bytes, false);
        EXPECT_EQ(got.length, c.expected.length) << shown(c.bytes);
        EXPECT_EQ(got.key, c.expected.key) << shown(c.bytes);
    }
}

// Bytes can arrive one at a time, and a sequence acted on too early would leave its tail to be
// typed as text. So each proper beginning, without a pause behind it, must be reported as
// incomplete. This includes a lone ESC and ESC ESC, which begin longer rows.
TEST(KeyDecoder, EveryBeginningOfASequenceWaitsForTheRest) {
    const std::vector<KeyDecoder> decoders = everyDecoder();
    for (const KeyDecoder& decoder : decoders) {
        for (const KeyCase& c : commonForms()) {
            // Starts at one byte, since empty input begins nothing, and stops one short of the
            // whole. ESC [ 1 ; 5 D is six bytes long and gives five beginnings to check.
            for (std::size_t n = 1; n < c.bytes.size(); ++n) {
                const std::string_view prefix = std::string_view(c.bytes).substr(0, n);
                EXPECT_FALSE(decoder.decode(prefix, false).complete())
                    << shown(prefix) << " of " << shown(c.bytes);
            }
        }
    }
}

// Input with the exact result of one decode call. Four tests share it. The expected length counts
// only the bytes this call takes; the bytes after it stay for the next call.
struct CutCase {
    std::string bytes;
    DecodedInput expected;
};

// Once a pause has followed, waiting is no longer an answer, so each of these lengths is at least
// 1. How much is taken depends on the kind of sequence. ESC [ 1 ; is dropped with all its 4 bytes,
// because its parameters are no text anyone typed. ESC ] without its end counts as Alt-] and takes
// only 2, so the characters behind it are read as keys of their own.
TEST(KeyDecoder, InputCutOffByTheGapIsTakenForWhatItIs) {
    const CutCase cases[] = {
        {"\033", {1, chr(keyEsc)}},      // a lone Esc acts
        {"\033\033", {1, chr(keyEsc)}},  // Esc twice: the first now, the second next
        {"\033[", {2, std::nullopt}},    // Alt-[
        {"\033O", {2, std::nullopt}},    // Alt-O
        {"\033[1;", {4, std::nullopt}},  // the rest never came: dropped
        {"\033[[", {3, std::nullopt}},
        {"\033[M!", {4, std::nullopt}},
        {"\033]11;rgb:00", {2, std::nullopt}},  // no end: Alt-], and the rest are keys
        {"\033P12", {2, std::nullopt}},         // Alt-P
        {"\xc3", {1, std::nullopt}},            // half a character
        {"\xe2\x82", {2, std::nullopt}},
        {"\033\xc3", {2, std::nullopt}},
    };
    const KeyDecoder decoder;
    for (const CutCase& c : cases) {
        // The true reports the pause. With false, the lone ESC of the first row would have to
        // wait, as the test of beginnings demands.
        const DecodedInput got = decoder.decode(c.bytes, true);
        EXPECT_EQ(got.length, c.expected.length) << shown(c.bytes);
        EXPECT_EQ(got.key, c.expected.key) << shown(c.bytes);
    }
}

// Here a wrong byte, not a pause, ends the sequence, so the decision must come with no pause
// reported. ESC [ 1 and a carriage return takes 3 bytes and leaves the return to act as Enter. A
// string begun with ESC ] again gives back everything after its first 2 bytes. In the last row the
// second ESC is followed by x and not by a backslash, so it does not end the string properly.
TEST(KeyDecoder, BrokenSequencesGiveUpTheBytesThatCannotBelong) {
    // A byte that cannot be in a sequence ends it; that byte is read anew as a key.
    const CutCase cases[] = {
        {"\033[1\r", {3, std::nullopt}},     // then Enter
        {"\033[\033[A", {2, std::nullopt}},  // then Up
        {"\033O\r", {2, std::nullopt}},        {"\033]0;title\r", {2, std::nullopt}},
        {"\033]0;ti\033x", {2, std::nullopt}},
    };
    const KeyDecoder decoder;
    for (const CutCase& c : cases) {
        const DecodedInput got = decoder.decode(c.bytes, false);
        EXPECT_EQ(got.length, c.expected.length) << shown(c.bytes);
        EXPECT_EQ(got.key, c.expected.key) << shown(c.bytes);
    }
}

// The single control character 9B hex stands for ESC [. In UTF-8 it arrives as the two bytes C2
// 9B, in Latin-1 as the byte 9B alone, so the same key has a different length in each.
TEST(KeyDecoder, TheEightBitCsiIsReadAsEscBracket) {
    // Needs more than CutCase: the character set, which is fixed when a decoder is built, and
    // whether a pause follows the bytes.
    struct EightBitCase {
        bool utf8;
        std::string bytes;
        bool gapFollows;
        DecodedInput expected;
    };
    // The literals are split because a hex escape takes in every hex digit that follows: written
    // in one piece, the A or the 2 would become part of \x9b. Lengths count the bytes as received,
    // so C2 9B A is 3 and C2 9B 2 1 ~ is 5. A length of 0 means that nothing is taken yet and more
    // bytes are needed.
    const EightBitCase cases[] = {
        {true,
         "\xc2\x9b"
         "A",
         false,
         {3, ext(scan::up)}},
        {true,
         "\xc2\x9b"
         "21~",
         false,
         {5, ext(scan::f10)}},
        {true,
         "\xc2\x9b"
         "1;5D",
         false,
         {6, std::nullopt}},  // Ctrl-Left: no letter typed
        {true,
         "\xc2\x9b"
         "27u",
         false,
         {5, chr(keyEsc)}},
        {true,
         "\xc2\x9b"
         "2",
         false,
         {0, std::nullopt}},  // waits for the rest
        {true, "\xc2\x9b", false, {0, std::nullopt}},
        {true,
         "\xc2\x9b"
         "2",
         true,
         {3, std::nullopt}},  // cut off by the gap: dropped
        {true, "\xc2", false, {0, std::nullopt}},
        {false,
         "\x9b"
         "D",
         false,
         {2, ext(scan::left)}},
        {false,
         "\x9b"
         "3~",
         false,
         {3, ext(scan::del)}},
    };
    for (const EightBitCase& c : cases) {
        // A new decoder for each row, without strings of a terminal type, so only the built-in
        // forms are at work.
        const KeyDecoder decoder({}, c.utf8);
        const DecodedInput got = decoder.decode(c.bytes, c.gapFollows);
        EXPECT_EQ(got.length, c.expected.length) << shown(c.bytes);
        EXPECT_EQ(got.key, c.expected.key) << shown(c.bytes);
    }
}

// A character gives a key only if code page 437 has it: é is 130 there and ≈ is 247. One it lacks,
// such as the euro sign, is still taken whole, so that its later bytes are not read as separate
// input.
TEST(KeyDecoder, CharactersAreCodePage437Keys) {
    // The NUL row builds its string by length, because a plain literal would end at the NUL and be
    // empty. Malformed UTF-8 gives no key but differs in length: C0 80 loses only its first byte,
    // while the surrogate ED A0 80 goes as a whole. For C3 followed by a, only C3 is dropped and
    // the a is left to be typed. That literal is split because a is a hex digit.
    const CutCase cases[] = {
        {"a", {1, chr('a')}},
        {"7", {1, chr('7')}},
        {"\r", {1, chr(keyEnter)}},
        {"\n", {1, chr(10)}},  // Ctrl-J is not Enter
        {"\x08", {1, chr(keyBackspace)}},
        {"\x7f", {1, chr(keyBackspace)}},
        {"\x13", {1, chr(19)}},
        {"\x11", {1, chr(17)}},  // Ctrl-S, Ctrl-Q
        {"\t", {1, chr(keyTab)}},
        {"\xc3\xa9", {2, Key::character(130)}},      // é
        {"\xe2\x89\x88", {3, Key::character(247)}},  // ≈
        {"\xe2\x82\xac", {3, std::nullopt}},         // €
        {"\xf0\x9f\x98\x80", {4, std::nullopt}},     // an emoji
        {"\xe2\x86\x90", {3, std::nullopt}},         // ←, whose code 27 would be Esc
        {std::string(1, '\0'), {1, std::nullopt}},
        {"\x80", {1, std::nullopt}},
        {"\xff", {1, std::nullopt}},
        {"\xc0\x80", {1, std::nullopt}},      // overlong: the lead byte alone is dropped
        {"\xed\xa0\x80", {3, std::nullopt}},  // a surrogate
        {"\xc3"
         "a",
         {1, std::nullopt}},
    };
    const KeyDecoder decoder;
    for (const CutCase& c : cases) {
        const DecodedInput got = decoder.decode(c.bytes, false);
        EXPECT_EQ(got.length, c.expected.length) << shown(c.bytes);
        EXPECT_EQ(got.key, c.expected.key) << shown(c.bytes);
    }
}

// Each byte is a full character here, so nothing waits for a second one: E9 hex is é at once,
// though in UTF-8 it would begin a longer character. The result is still a code page 437 key, 130
// for é and not 233. A4 hex has no place in that code page and is taken without a key.
TEST(KeyDecoder, WithoutUtf8EveryByteIsALatin1Character) {
    // The second argument turns UTF-8 off. Decoders built without it, as in the test above, read
    // UTF-8.
    const KeyDecoder decoder({}, false);
    const CutCase cases[] = {
        {"\xe9", {1, Key::character(130)}},  // é
        {"\xb5", {1, Key::character(230)}},  // µ
        {"\xa4", {1, std::nullopt}},         // ¤
        {"a", {1, chr('a')}},
    };
    for (const CutCase& c : cases) {
        const DecodedInput got = decoder.decode(c.bytes, false);
        EXPECT_EQ(got.length, c.expected.length) << shown(c.bytes);
        EXPECT_EQ(got.key, c.expected.key) << shown(c.bytes);
    }
}

}  // namespace

}  // namespace korvat
