#pragma once

#include <string>

namespace vt::server {

// The client a peer address stands for, for limits per client: every
// loopback address (127.0.0.0/8, ::1, and 127.x mapped into IPv6) is one
// client, since one local program can pick any of them.
[[nodiscard]] std::string clientKey(const std::string& address);

// The address handed on to a service behind the gateway in X-Forwarded-For:
// every loopback address as 127.0.0.1, any other as it is.
[[nodiscard]] std::string forwardedAddress(const std::string& address);

} // namespace vt::server
