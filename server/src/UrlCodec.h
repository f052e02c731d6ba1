#pragma once

#include "HttpMessage.h"

#include <optional>
#include <string>
#include <string_view>

// Request targets: percent-decoding into valid UTF-8 only, and encoding for targets we send.
namespace vt::server::url {

// Decodes %XX (and, in a query, '+' as a space). Nothing when an escape is
// malformed or the result is not valid UTF-8 or holds a NUL.
[[nodiscard]] std::optional<std::string> decode(std::string_view text, bool query);

// Splits "a=1&b=2"; nothing when a part does not decode.
[[nodiscard]] std::optional<http::Params> parseQuery(std::string_view query);

[[nodiscard]] bool validUtf8(std::string_view text);

// Percent-encodes every byte but the unreserved ones (and '/', when a path is encoded).
[[nodiscard]] std::string encode(std::string_view text, bool keepSlash);

} // namespace vt::server::url
