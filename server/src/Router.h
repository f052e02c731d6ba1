#pragma once

#include "HttpMessage.h"

#include <functional>
#include <string>
#include <vector>

namespace vt::server::http {

using Handler = std::function<void(const Request&, Response&)>;

// Routes by method and path. A pattern is a literal path whose last segment
// may be ":" (one non-empty segment without '/') or "*" (anything non-empty);
// what they match lands in Request::matches[1]. No regular expressions: a
// path is outside input of up to the header limit.
class Router {
public:
    void add(std::string method, std::string pattern, Handler handler);

    // The first route that matches, or nothing; fills request.matches.
    [[nodiscard]] const Handler* find(Request& request) const;

private:
    struct Route {
        std::string method;
        std::string prefix;
        enum class Tail { None, Segment, Rest } tail = Tail::None;
        Handler handler;
    };
    std::vector<Route> routes_;
};

} // namespace vt::server::http
