// Any CSV input gives, line by line, a case or one located error ("korvat: NAME:LINE:COLUMN: ..."),
// never more of both than it has lines, and every value of a case is finite.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/csv_input.h"
#include "fuzz_require.h"

namespace korvat {

namespace {

// "NAME:LINE:COLUMN: ...", after the program's name as every message of it begins.
bool located(std::string_view line, std::string_view name) {
    if (line.starts_with("korvat: ")) line.remove_prefix(8);
    if (!line.starts_with(name) || line.size() <= name.size() || line[name.size()] != ':') return false;
    std::size_t at = name.size() + 1;
    for (int number = 0; number < 2; ++number) {
        const std::size_t digits = at;
        while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
        if (at == digits || at >= line.size() || line[at] != ':') return false;
        ++at;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    constexpr CalculatorKind kinds[] = {CalculatorKind::analyzeMicrostrip, CalculatorKind::designMicrostrip,
                                        CalculatorKind::analyzeStripline, CalculatorKind::designStripline};
    const CalculatorKind kind = kinds[data[0] % 4];
    std::vector<char> text(data + 1, data + size);
    text.push_back('\0');  // fmemopen wants room; the reader sees only size - 1 bytes
    std::FILE* input = ::fmemopen(text.data(), size - 1 == 0 ? 1 : size - 1, "r");
    if (input == nullptr) return 0;
    if (size - 1 == 0) std::fgetc(input);  // an empty input: at its end at once
    char* messages = nullptr;
    std::size_t messagesSize = 0;
    std::FILE* err = ::open_memstream(&messages, &messagesSize);
    require(err != nullptr);

    const std::string name = "fuzz.csv";
    CsvCases cases(input, name, kind);
    std::size_t lines = 1;
    for (std::size_t i = 1; i < size; ++i) lines += data[i] == '\n';
    std::size_t read = 0;
    const Refusal header = cases.readHeader();
    if (!header) {
        FieldEntries entries{};
        while (cases.next(entries, err)) {
            ++read;
            require(read <= lines);
            for (const FieldEntry& entry : entries) require(!entry.given || std::isfinite(entry.value));
        }
        std::fflush(err);
        const std::string_view written(messages, messagesSize);
        std::size_t reported = 0;
        for (std::size_t at = 0; at < written.size(); ++reported) {
            const std::size_t end = written.find('\n', at);
            require(end != std::string_view::npos);
            require(located(written.substr(at, end - at), name));
            at = end + 1;
        }
        require(reported == static_cast<std::size_t>(cases.badLines()));
        require(read + reported <= lines);
    } else {
        require(!header->empty());
    }
    std::fclose(err);
    std::free(messages);
    std::fclose(input);
    return 0;
}

}  // namespace korvat
