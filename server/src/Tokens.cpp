#include "Tokens.h"

#include "Jwt.h"

namespace vt::server::tokens {

namespace {
std::string projectKey(const Keys& keys, const char* role, std::int64_t issuedAt) {
    constexpr std::int64_t tenYears = 10LL * 365 * 24 * 3600;
    const nlohmann::json claims = {{"iss", "supabase"},
                                   {"ref", "local"},
                                   {"role", role},
                                   {"iat", issuedAt},
                                   {"exp", issuedAt + tenYears}};
    return jwt::sign(claims, keys.jwt);
}
} // namespace

std::string anonKey(const Keys& keys, std::int64_t issuedAt) {
    return projectKey(keys, "anon", issuedAt);
}

std::string serviceRoleKey(const Keys& keys, std::int64_t issuedAt) {
    return projectKey(keys, "service_role", issuedAt);
}

} // namespace vt::server::tokens
