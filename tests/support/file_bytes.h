#pragma once
// A file's bytes exactly as they stand, "" when it cannot be read. Header-only, so the
// end-to-end tests can use it without the unit tests' library.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace korvat {

inline std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace korvat
