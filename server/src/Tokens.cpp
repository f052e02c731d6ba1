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

nlohmann::json sessionReply(const SignedIn& session, const std::string& refreshToken,
                            const Keys& keys, const std::string& issuer, std::int64_t now) {
    const auto expiresAt = now + accessTokenSeconds;
    const nlohmann::json claims = {
        {"iss", issuer},
        {"sub", session.userId},
        {"aud", "authenticated"},
        {"exp", expiresAt},
        {"iat", now},
        {"email", session.email},
        {"phone", ""},
        {"app_metadata", {{"provider", "email"}, {"providers", {"email"}}}},
        {"user_metadata", nlohmann::json::object()},
        {"role", "authenticated"},
        {"aal", "aal1"},
        {"amr", {{{"method", "otp"}, {"timestamp", now}}}},
        {"session_id", session.sessionId},
        {"is_anonymous", false},
    };
    return {{"access_token", jwt::sign(claims, keys.jwt)},
            {"token_type", "bearer"},
            {"expires_in", accessTokenSeconds},
            {"expires_at", expiresAt},
            {"refresh_token", refreshToken},
            {"user", session.user}};
}

} // namespace vt::server::tokens
