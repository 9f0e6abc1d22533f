// Any text read as a quantity of any kind is a finite value or refused with a message.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/units.h"
#include "fuzz_require.h"

namespace korvat {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (UnitKind kind : {UnitKind::length, UnitKind::conductorThickness, UnitKind::frequency,
                          UnitKind::impedance, UnitKind::plain}) {
        const QuantityReading reading = readQuantity(text, kind);
        if (reading.ok) {
            require(std::isfinite(reading.value));
        } else {
            require(!reading.error.empty());
        }
    }
    return 0;
}

}  // namespace korvat
