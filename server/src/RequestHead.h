#pragma once

#include "HttpMessage.h"

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

// A request as it comes off the wire, turned into what the routes see.
namespace vt::server::request_head {

// Why a request is refused before any route sees it.
struct Refusal {
    int status = 400;
    const char* message = "Bad request";
};

// Only "chunked" alone frames a body here: any other transfer coding leaves
// the body's end unknown, and guessing would let the rest of it pass for a
// request of its own; nor are two framings, or two codings fields, guessed
// between.
[[nodiscard]] std::optional<Refusal> checkFraming(const boost::beast::http::request_header<>& head);

// Whether the head asks for an interim "100 Continue".
[[nodiscard]] bool expectsContinue(const boost::beast::http::request_header<>& head);

// The request with its path and query decoded (valid UTF-8, no NUL) and at
// most headerCount fields; HEAD is served as GET. The body is moved out.
[[nodiscard]] std::variant<http::Request, Refusal>
toRequest(boost::beast::http::request<boost::beast::http::string_body>& message,
          const std::string& clientAddress, std::size_t headerCount);

} // namespace vt::server::request_head
