#pragma once

#include <stdexcept>

namespace vt {

// A reply that does not have the shape its record needs: a missing required key,
// a wrong type, or no JSON at all. Never carries the reply's text.
struct DecodingError : std::runtime_error {
    explicit DecodingError(const char* record) : std::runtime_error(record) {}
};

} // namespace vt
