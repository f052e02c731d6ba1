/*
 * Turns a request's credentials into an Identity or an IdentityRefusal, and separately judges its
 * apikey header. identify prefers a Bearer token and falls back to the apikey header only when no
 * Authorization header exists. The publishable key maps straight to the anon role; anything else
 * must verify as an HS256 JWT, and its role and subject are then checked. Each accepted identity
 * gets the header JSON that requestHeadersJson builds. checkApiKey is a looser test that also lets
 * service_role keys through.
 */
#include "Identity.h"

#include "ClientAddress.h"
#include "HttpReplies.h"
#include "Jwt.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace vt::server {

namespace {
using jwt::stringClaim;

// The lambda takes unsigned char so that bytes above 0x7F never reach std::tolower as negative
// values, which is undefined behaviour.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The claims are a fixed JSON object, and the user and session are left empty; callers fill
// headersJson themselves.
Identity anonymousIdentity() {
    return Identity{"anon", R"({"role":"anon"})", {}, {}, {}};
}
} // namespace

std::string requestHeadersJson(const http::Request& request) {
    auto headers = nlohmann::json::object();
    for (const auto& [name, value] : request.headers) {
        auto key = lowerCase(name);
        // Names are compared after lower-casing, so with "Accept: a" then "accept: b" only "a" is
        // kept. Credentials and any client-sent x-forwarded-for are dropped here.
        if (key == "authorization" || key == "apikey" || key == "cookie" ||
            key == "x-forwarded-for" || headers.contains(key)) {
            continue;
        }
        headers[key] = value;
    }
    // This is set after the loop, so the value always comes from the connection's address, never
    // from a header.
    headers["x-forwarded-for"] = forwardedAddress(request.clientAddress);
    // The replace handler turns invalid UTF-8 in header values into U+FFFD rather than letting
    // dump throw.
    return headers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Digits may be upper or lower case, and no version or variant nibble is checked;
// "123e4567-e89b-12d3-a456-426614174000" passes.
bool isUuid(const std::string& text) {
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : std::isxdigit(static_cast<unsigned char>(text[i])) == 0) {
            return false;
        }
    }
    return true;
}

std::variant<Identity, IdentityRefusal> identify(const http::Request& request, const Keys& keys,
                                                 std::int64_t now) {
    std::string token;
    // An Authorization header that is not Bearer is refused outright rather than falling back to
    // apikey. With no Authorization header, the apikey value is used, even when it is absent.
    if (const auto bearer = replies::bearerToken(request)) {
        token = *bearer;
    } else if (request.hasHeader("Authorization")) {
        return IdentityRefusal{false, "Authorization header is not a Bearer token"};
    } else {
        token = request.header("apikey");
    }
    // The publishable key is matched before any JWT parsing, and it yields anon with no signature
    // check.
    if (token == keys.publishable) {
        auto identity = anonymousIdentity();
        identity.headersJson = requestHeadersJson(request);
        return identity;
    }

    const auto verified = jwt::verify(token, keys.jwt, now);
    // Only expiry sets the refusal's expired flag, so callers can tell it apart. Every other
    // failure shares one message.
    if (verified.outcome == jwt::Outcome::Expired) {
        return IdentityRefusal{true, "JWT expired"};
    }
    if (verified.outcome != jwt::Outcome::Valid) {
        return IdentityRefusal{false, "JWSError JWSInvalidSignature"};
    }
    Identity identity{stringClaim(verified.claims, "role"), verified.claims.dump(),
                      stringClaim(verified.claims, "sub"),
                      stringClaim(verified.claims, "session_id"), requestHeadersJson(request)};
    // An anon JWT keeps its claims but loses sub and session_id even if it carried them.
    if (identity.role == "anon") {
        identity.userId.clear();
        identity.sessionId.clear();
        return identity;
    }
    // Only "authenticated" with a UUID subject passes, so a valid service_role JWT is refused
    // here.
    if (identity.role != "authenticated" || !isUuid(identity.userId)) {
        return IdentityRefusal{false, "JWT role or subject is not allowed here"};
    }
    return identity;
}

// Only the apikey header is consulted, never Authorization; a header that is present but empty
// still counts as present.
ApiKeyCheck checkApiKey(const http::Request& request, const Keys& keys, std::int64_t now) {
    if (!request.hasHeader("apikey")) {
        return ApiKeyCheck::Missing;
    }
    if (request.header("apikey") == keys.publishable) {
        return ApiKeyCheck::Valid;
    }
    const auto verified = jwt::verify(request.header("apikey"), keys.jwt, now);
    if (verified.outcome != jwt::Outcome::Valid) {
        return ApiKeyCheck::Invalid;
    }
    const auto role = stringClaim(verified.claims, "role");
    // service_role is accepted here although identify refuses it.
    return role == "anon" || role == "service_role" ? ApiKeyCheck::Valid : ApiKeyCheck::Invalid;
}

} // namespace vt::server
