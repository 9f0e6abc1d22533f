#pragma once

#include <stdexcept>

namespace korvat {

// The program's standard streams are not a terminal it can use; what() says why, in one line.
struct TerminalUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace korvat
