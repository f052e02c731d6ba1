#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

// HS256 JSON Web Tokens, the only kind the hosted auth service issues.
namespace vt::server::jwt {

enum class Outcome { Valid, Invalid, Expired };

struct Verified {
    Outcome outcome = Outcome::Invalid;
    nlohmann::json claims; // the payload object when the signature holds
};

[[nodiscard]] std::string sign(const nlohmann::json& claims, std::string_view key);

// A claim's text, or empty when it is absent or not a string: claims come
// from outside, and reading one must never throw.
[[nodiscard]] std::string stringClaim(const nlohmann::json& claims, const char* name);

// Checks the algorithm, the signature and "exp" (seconds since the epoch)
// against nowSeconds. A token without "exp" does not expire.
[[nodiscard]] Verified verify(std::string_view token, std::string_view key,
                              std::int64_t nowSeconds);

} // namespace vt::server::jwt
