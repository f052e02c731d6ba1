#pragma once

#include <cstddef>
#include <string_view>

// A check of a JSON text's nesting before anything parses it: parsing,
// copying and writing a JSON value recurse once per level.
namespace vt::server::json_depth {

inline constexpr std::size_t limit = 32;

// Whether no array or object in the text (read as JSON, strings skipped)
// opens more than maxDepth levels deep. Not a validity check.
[[nodiscard]] bool within(std::string_view text, std::size_t maxDepth);

} // namespace vt::server::json_depth
