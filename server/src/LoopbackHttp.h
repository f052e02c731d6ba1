#pragma once

#include "HttpMessage.h"

#include <chrono>
#include <string>

namespace vt::server::loopback {

// Another local service's answer to a request passed on to it.
struct Exchange {
    enum class Outcome { Answered, Unreachable, TimedOut, Failed };
    Outcome outcome = Outcome::Failed;
    http::Response response; // the service's reply, when Answered
};

// Passes `request` on to the service on 127.0.0.1:port as `target`: its
// method, body and headers (less hop-by-hop ones, Host and X-Forwarded-For,
// and `dropped`), plus `added`. The reply comes back as sent, less its
// hop-by-hop headers, `dropped` and Date. Waits up to 5 s for the connection and
// `wallClock` for the reply; a reply over 16 MiB is Failed.
[[nodiscard]] Exchange exchange(int port, const std::string& target, const http::Request& request,
                                const http::Headers& added, std::string_view dropped,
                                std::chrono::seconds wallClock);

} // namespace vt::server::loopback
