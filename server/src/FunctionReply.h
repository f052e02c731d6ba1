#pragma once

#include "HttpMessage.h"

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

// What passes between a caller and a function's worker, both ways.
namespace vt::server::function_reply {

// Fields that belong to one connection, or that the gateway sets itself:
// never passed on in either direction.
[[nodiscard]] bool hopByHop(std::string_view name);

// A worker's reply as the caller gets it: its status (502 when it is no
// status a reply may have), content type, body and the fields that are not
// hop-by-hop.
[[nodiscard]] http::Response
relayed(const boost::beast::http::response<boost::beast::http::string_body>& reply);

// Whether a reply's head announces more body than limitBytes. Checked before
// the body is read: the parser reserves the announced length up front, and
// Boost 1.74's parser skips its own limit when reading eagerly.
[[nodiscard]] bool
announcesTooMuch(const boost::beast::http::response_parser<boost::beast::http::string_body>& parser,
                 std::uint64_t limitBytes);

// The same from the reply's bytes: nothing unless they hold one whole reply
// within limitBytes of body.
[[nodiscard]] std::optional<http::Response> relayed(std::string_view bytes,
                                                    std::uint64_t limitBytes);

} // namespace vt::server::function_reply
