#pragma once

#include "Keys.h"

#include "Router.h"

#include <cstdint>
#include <string>
#include <variant>

namespace vt::server {

// Who a REST or function request acts as, taken from its bearer JWT (the
// apikey stands in when there is no Authorization header, as for anonymous
// callers; the publishable key stands for the anon role, as at the hosted
// gateway).
struct Identity {
    std::string role;        // "anon" or "authenticated"
    std::string claimsJson;  // the verified claims, for request.jwt.claims
    std::string userId;      // "sub"; empty for anon
    std::string sessionId;   // "session_id"; empty for anon
    std::string headersJson; // the request's headers, for request.headers
    [[nodiscard]] bool anonymous() const { return role != "authenticated"; }
};

// The request's headers as PostgREST hands them to SQL in request.headers:
// lower-case names, the first of repeated headers, credentials left out.
// x-forwarded-for holds the client's address as the platform's proxy sets
// it (what the client sent is dropped); every loopback address is one
// client, 127.0.0.1.
[[nodiscard]] std::string requestHeadersJson(const http::Request& request);

// 8-4-4-4-12 hexadecimal digits.
[[nodiscard]] bool isUuid(const std::string& text);

struct IdentityRefusal {
    bool expired = false;
    std::string message;
};

[[nodiscard]] std::variant<Identity, IdentityRefusal> identify(const http::Request& request,
                                                               const Keys& keys, std::int64_t now);

// Whether the apikey header holds a key of this project (role anon or
// service_role). The hosted gateway refuses everything else.
enum class ApiKeyCheck { Valid, Missing, Invalid };
[[nodiscard]] ApiKeyCheck checkApiKey(const http::Request& request, const Keys& keys,
                                      std::int64_t now);

} // namespace vt::server
