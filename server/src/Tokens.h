#pragma once

#include "Keys.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace vt::server::tokens {

constexpr std::int64_t accessTokenSeconds = 3600;

// A signed-in session as the auth service hands it out.
struct SignedIn {
    std::string sessionId;
    std::string userId;
    std::string email;
    nlohmann::json user; // the user object of the reply
};

// The public client key: a long-lived JWT whose role is "anon". Derived
// from the secret and issuedAt alone, so it is the same on every start.
[[nodiscard]] std::string anonKey(const Keys& keys, std::int64_t issuedAt);

// The secret service-role key, made the same way; handed to the functions only.
[[nodiscard]] std::string serviceRoleKey(const Keys& keys, std::int64_t issuedAt);

// The reply body of a successful verify or refresh: access_token,
// token_type, expires_in, expires_at, refresh_token and user.
[[nodiscard]] nlohmann::json sessionReply(const SignedIn& session, const std::string& refreshToken,
                                          const Keys& keys, const std::string& issuer,
                                          std::int64_t now);

} // namespace vt::server::tokens
