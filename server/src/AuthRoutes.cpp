/*
 * Serves e-mail one-time-code sign-in. sendCode mails a fresh 8-digit code and stores its HMAC,
 * bound to the address. verify trades email and code for a session and a new refresh token, and
 * refresh rotates that token. logout and user act on the session named in a bearer JWT. Codes and
 * refresh tokens reach the store only as HMACs; the plain values go only into the mail or the
 * reply. Every error goes through authError, which picks the body shape the client's API version
 * expects.
 */
#include "AuthRoutes.h"

#include "AuthStore.h"
#include "ClientAddress.h"
#include "Crypto.h"
#include "EmailAddress.h"
#include "Gateway.h"
#include "HttpReplies.h"
#include "Identity.h"
#include "Jwt.h"
#include "Tokens.h"

#include <ctime>

namespace vt::server {

namespace {
constexpr int codeDigits = 8;

// Returns empty for a non-object body, a missing member or a non-string member, so callers treat
// all three like an empty string.
std::string stringMember(const nlohmann::json& body, const char* name) {
    if (!body.is_object()) {
        return {};
    }
    const auto found = body.find(name);
    return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string codeMail(const std::string& code) {
    return "Your Vantoria sign-in code is " + code +
           ".\n\nEnter it in Vantoria to sign in. It works once and expires in one hour.\n"
           "If you did not ask for it, you can ignore this mail.\n";
}

// The official clients send the API version they speak; from 2024-01-01 on,
// errors are {"code": error_code, "message": msg}.
void authError(const http::Request& request, http::Response& response, int status,
               const std::string& errorCode, const std::string& message) {
    // The version is a fixed-width year-month-day string, so comparing it as text orders it like a
    // date. A missing header, or any other length, falls back to the older serviceError shape.
    const auto version = request.header("X-Supabase-Api-Version");
    if (version.size() == 10 && version >= "2024-01-01") {
        const nlohmann::json body = {{"code", errorCode}, {"message", message}};
        replies::json(response, status, body.dump());
        response.setHeader("X-Supabase-Api-Version", "2024-01-01");
        return;
    }
    replies::serviceError(response, status, errorCode, message);
}

// Used for a wrong or expired code and also for an unusable address, so the reply never tells the
// two apart.
void invalidCode(const http::Request& request, http::Response& response) {
    authError(request, response, 403, "otp_expired", "Token has expired or is invalid");
}
} // namespace

// Each route sits behind requireApiKey, so a request without the project key never reaches its
// handler.
void AuthRoutes::install(http::Router& server) {
    server.add("POST", "/auth/v1/otp",
               requireApiKey(keys_, [this](const auto& req, auto& res) { sendCode(req, res); }));
    server.add("POST", "/auth/v1/verify",
               requireApiKey(keys_, [this](const auto& req, auto& res) { verify(req, res); }));
    server.add("POST", "/auth/v1/token",
               requireApiKey(keys_, [this](const auto& req, auto& res) { refresh(req, res); }));
    server.add("POST", "/auth/v1/logout",
               requireApiKey(keys_, [this](const auto& req, auto& res) { logout(req, res); }));
    server.add("GET", "/auth/v1/user",
               requireApiKey(keys_, [this](const auto& req, auto& res) { user(req, res); }));
    // What a client may learn of the sign-in settings: e-mail codes only.
    server.add("GET", "/auth/v1/settings", requireApiKey(keys_, [](const auto&, auto& res) {
                   replies::json(
                       res, 200,
                       R"({"external":{"email":true,"phone":false,"anonymous_users":false},)"
                       R"("disable_signup":false,"mailer_autoconfirm":false,)"
                       R"("phone_autoconfirm":false,"sms_provider":"","saml_enabled":false})");
               }));
}

// The newline keeps email and code apart inside the MAC. Because the email is part of the MAC, a
// code stored for one address cannot verify another.
std::string AuthRoutes::codeHash(const std::string& email, const std::string& code) const {
    return crypto::hmacSha256(keys_.codes, email + "\n" + code);
}

void AuthRoutes::sendCode(const http::Request& request, http::Response& response) {
    const auto body = replies::bodyJson(request);
    const auto email = normalisedEmail(stringMember(body, "email"));
    if (!email) {
        authError(request, response, 400, "validation_failed",
                  "Unable to validate email address: invalid format");
        return;
    }
    // An absent or null create_user means true, and a boolean is taken as given. Anything else is
    // refused with 400 before any limiter is charged.
    const auto createUserMember = body.find("create_user");
    const bool createUser = createUserMember == body.end() || createUserMember->is_null() ||
                            (createUserMember->is_boolean() && createUserMember->get<bool>());
    if (createUserMember != body.end() && !createUserMember->is_null() &&
        !createUserMember->is_boolean()) {
        authError(request, response, 400, "validation_failed", "create_user must be a boolean");
        return;
    }
    // The client's own limit first, so that refused asks do not use up the
    // ceiling of everyone.
    int retryAfter = 0;
    // The || short-circuits, so a client already at its own limit never reaches the shared "all"
    // limiter. retryAfter is set by whichever limiter refused.
    if (!limits_.signInMails.allow(clientKey(request.clientAddress), retryAfter) ||
        !limits_.allSignInMails.allow("all", retryAfter)) {
        authError(request, response, 429, "over_request_rate_limit", "Request rate limit reached");
        response.setHeader("Retry-After", std::to_string(retryAfter));
        return;
    }
    const auto code = crypto::randomDigits(codeDigits);

    // The mail is written first and shows up only once the code is stored.
    auto mail = mailbox_.prepare(*email, "Your Vantoria sign-in code", codeMail(code));
    // The connection stays held through delivery, so the forgetCode below can reuse it.
    auto db = pool_.acquire();
    const auto hash = codeHash(*email, code);
    const auto outcome = auth_store::sendCode(*db, *email, hash, createUser);
    using Kind = auth_store::SendOutcome::Kind;
    // This limit is the store's own, separate from the limiters above, and it reports the seconds
    // left to wait.
    if (outcome.kind == Kind::RateLimited) {
        authError(request, response, 429, "over_email_send_rate_limit",
                  "For security purposes, you can only request this after " +
                      std::to_string(outcome.retryAfterSeconds) + " seconds.");
        return;
    }
    if (outcome.kind == Kind::SignupsDisabled) {
        authError(request, response, 422, "otp_disabled", "Signups not allowed for otp");
        return;
    }
    try {
        mail.deliver();
    } catch (const std::runtime_error&) {
        // An undelivered code must not hold the address back for a minute.
        auth_store::forgetCode(*db, *email, hash);
        // Rethrows after the cleanup, so no 200 is written for a code that was never delivered.
        throw;
    }
    replies::json(response, 200, "{}");
}

void AuthRoutes::verify(const http::Request& request, http::Response& response) {
    const auto body = replies::bodyJson(request);
    const auto token = stringMember(body, "token");
    // Only presence is checked on the raw email here. A present but malformed address is answered
    // below like a wrong code, with 403 rather than 400.
    if (stringMember(body, "email").empty() || token.empty()) {
        authError(request, response, 400, "validation_failed",
                  "Verify requires an email and a token");
        return;
    }
    if (stringMember(body, "type") != "email") {
        authError(request, response, 400, "validation_failed", "Unsupported verification type");
        return;
    }
    const auto email = normalisedEmail(stringMember(body, "email"));
    if (!email) {
        invalidCode(request, response);
        return;
    }
    // Minted before the lookup so that verify_code can store its HMAC along with the new session.
    // Only the plain token goes back to the client, inside the session reply.
    const auto refreshToken = crypto::randomToken();
    auto db = pool_.acquire();
    const auto session =
        auth_store::verifyCode(*db, *email, codeHash(*email, token),
                               crypto::hmacSha256(keys_.refreshTokens, refreshToken));
    if (!session) {
        invalidCode(request, response);
        return;
    }
    const auto reply =
        tokens::sessionReply(*session, refreshToken, keys_, issuer_, std::time(nullptr));
    replies::json(response, 200, reply.dump());
}

void AuthRoutes::refresh(const http::Request& request, http::Response& response) {
    // grant_type is read from the query string; the refresh token is read from the JSON body.
    if (request.param("grant_type") != "refresh_token") {
        authError(request, response, 400, "unsupported_grant_type", "Unsupported grant type");
        return;
    }
    const auto oldToken = stringMember(replies::bodyJson(request), "refresh_token");
    if (oldToken.empty()) {
        authError(request, response, 400, "validation_failed", "A refresh_token is required");
        return;
    }
    int retryAfter = 0;
    // Charged only after the cheap checks, so malformed requests use up none of the client's
    // allowance.
    if (!limits_.tokenRefreshes.allow(clientKey(request.clientAddress), retryAfter)) {
        authError(request, response, 429, "over_request_rate_limit", "Request rate limit reached");
        response.setHeader("Retry-After", std::to_string(retryAfter));
        return;
    }
    const auto newToken = crypto::randomToken();
    auto db = pool_.acquire();
    // The store matches the old hash and replaces it with the new one; a reused old token comes
    // back as AlreadyUsed.
    const auto outcome = auth_store::refresh(*db, crypto::hmacSha256(keys_.refreshTokens, oldToken),
                                             crypto::hmacSha256(keys_.refreshTokens, newToken));
    using Kind = auth_store::RefreshOutcome::Kind;
    if (outcome.kind == Kind::AlreadyUsed) {
        authError(request, response, 400, "refresh_token_already_used",
                  "Invalid Refresh Token: Already Used");
        return;
    }
    if (outcome.kind == Kind::NotFound) {
        authError(request, response, 400, "refresh_token_not_found",
                  "Invalid Refresh Token: Refresh Token Not Found");
        return;
    }
    // Reached only on Rotated, the one outcome that carries a session.
    const auto reply =
        tokens::sessionReply(*outcome.session, newToken, keys_, issuer_, std::time(nullptr));
    replies::json(response, 200, reply.dump());
}

std::optional<nlohmann::json> AuthRoutes::signedInClaims(const http::Request& request,
                                                         http::Response& response) const {
    const auto token = replies::bearerToken(request);
    if (!token) {
        authError(request, response, 401, "no_authorization",
                  "This endpoint requires a Bearer token");
        return std::nullopt;
    }
    // An expired token gets its own message. Every other failure shares the signature message,
    // including a valid token whose role is not authenticated or whose sub or session_id is not a
    // string.
    auto verified = jwt::verify(*token, keys_.jwt, std::time(nullptr));
    if (verified.outcome == jwt::Outcome::Expired) {
        authError(request, response, 403, "bad_jwt", "invalid JWT: token is expired");
        return std::nullopt;
    }
    const auto& claims = verified.claims;
    if (verified.outcome != jwt::Outcome::Valid || claims.value("role", "") != "authenticated" ||
        !claims.value("sub", nlohmann::json()).is_string() ||
        !claims.value("session_id", nlohmann::json()).is_string()) {
        authError(request, response, 403, "bad_jwt",
                  "invalid JWT: unable to parse or verify signature");
        return std::nullopt;
    }
    return std::move(verified.claims);
}

void AuthRoutes::logout(const http::Request& request, http::Response& response) {
    const auto claims = signedInClaims(request, response);
    if (!claims) {
        return;
    }
    // No scope means global. Only global, local and others pass, and the scope goes to the store
    // as text.
    const auto scope = request.hasParam("scope") ? request.param("scope") : "global";
    if (scope != "global" && scope != "local" && scope != "others") {
        authError(request, response, 400, "validation_failed", "Unsupported logout scope");
        return;
    }
    auto db = pool_.acquire();
    auth_store::signOut(*db, (*claims)["session_id"].get<std::string>(),
                        (*claims)["sub"].get<std::string>(), scope);
    response.status = 204;
}

void AuthRoutes::user(const http::Request& request, http::Response& response) {
    const auto claims = signedInClaims(request, response);
    if (!claims) {
        return;
    }
    const auto userId = (*claims)["sub"].get<std::string>();
    const auto sessionId = (*claims)["session_id"].get<std::string>();
    // Checked here because the store casts both values to uuid. Malformed claims therefore get the
    // same 403 as a bad signature instead of reaching that cast.
    if (!isUuid(userId) || !isUuid(sessionId)) {
        authError(request, response, 403, "bad_jwt",
                  "invalid JWT: unable to parse or verify signature");
        return;
    }
    auto db = pool_.acquire();
    const auto found = auth_store::sessionUser(*db, userId, sessionId);
    using Kind = auth_store::UserOutcome::Kind;
    // The store tells a missing user apart from a missing session, and each keeps its own error
    // code.
    if (found.kind == Kind::UserNotFound) {
        authError(request, response, 403, "user_not_found",
                  "User from sub claim in JWT does not exist");
        return;
    }
    if (found.kind == Kind::SessionNotFound) {
        authError(request, response, 403, "session_not_found",
                  "Session from session_id claim in JWT does not exist");
        return;
    }
    replies::json(response, 200, found.userJson);
}

} // namespace vt::server
