// Any text given to a field option is a list of finite values or refused with a message; the
// values it gives can be read at any index, and reading them allocates nothing unbounded (the
// run's -malloc_limit_mb holds that).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/sweep.h"
#include "fuzz_require.h"

namespace korvat {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Every field option of the two design screens: each kind of unit, Z0's bound included.
    constexpr std::string_view names[] = {"z0", "er", "height", "thickness", "freq"};
    const CalculatorKind kind =
        data[0] & 1 ? CalculatorKind::designStripline : CalculatorKind::designMicrostrip;
    const std::optional<LineOption> option = lineOption(kind, names[(data[0] >> 1) % 5]);
    require(option.has_value());
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    OptionValues values;
    if (const Refusal refusal = values.read(text, *option)) {
        require(!refusal->empty());
        return 0;
    }
    require(values.size() >= 1);
    for (std::uint64_t index : {std::uint64_t{0}, values.size() / 2, values.size() - 1}) {
        FieldEntry entry;
        values.entryAt(index, entry);
        require(entry.given && std::isfinite(entry.value));
    }
    return 0;
}

}  // namespace korvat
