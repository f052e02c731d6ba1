#pragma once

#include <optional>
#include <string>

namespace vt::server {

// The address in the form accounts are keyed by (trimmed, lower-case), or
// nothing when it is not a plain address. Anything that could break a mail
// header (line breaks, control characters, brackets) is refused.
[[nodiscard]] std::optional<std::string> normalisedEmail(const std::string& text);

} // namespace vt::server
