#pragma once

#include "HttpMessage.h"

#include <chrono>
#include <string>
#include <variant>

namespace vt::server::loopback {

// A local service: a port on 127.0.0.1, or a Unix socket's path.
using Peer = std::variant<int, std::string>;

// Another local service's answer to a request passed on to it.
struct Exchange {
    enum class Outcome { Answered, Unreachable, TimedOut, Failed };
    Outcome outcome = Outcome::Failed;
    http::Response response; // the service's reply, when Answered
};

// Passes `request` on to the service at `peer` as `target`: its method, body and
// headers (less hop-by-hop ones and those the gateway sets), plus `added`. The
// reply comes back as sent, less its hop-by-hop headers and Date; one with no
// valid status is a 502. Waits up to 5 s for the connection and `wallClock` for
// the reply; a reply announcing or carrying over 16 MiB of body is Failed.
[[nodiscard]] Exchange exchange(const Peer& peer, const std::string& target,
                                const http::Request& request, const http::Headers& added,
                                std::chrono::seconds wallClock);

} // namespace vt::server::loopback
