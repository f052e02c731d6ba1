#pragma once

#include "Keys.h"
#include "Mailbox.h"
#include "PgPool.h"
#include "RateLimiter.h"

#include "Router.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace vt::server {

// The auth service's rate limits, per client (every loopback address one
// client) and, for sign-in mails, for all clients together.
struct AuthLimits {
    RateLimiter& signInMails;
    RateLimiter& allSignInMails;
    RateLimiter& tokenRefreshes;
};

// /auth/v1: e-mail one-time codes, sessions, refresh and logout, in the
// hosted auth service's request and reply shapes.
class AuthRoutes {
public:
    AuthRoutes(pg::Pool& pool, const Keys& keys, const Mailbox& mailbox, std::string issuer,
               AuthLimits limits)
        : pool_(pool), keys_(keys), mailbox_(mailbox), issuer_(std::move(issuer)), limits_(limits) {
    }

    void install(http::Router& server);

private:
    void sendCode(const http::Request& request, http::Response& response);
    void verify(const http::Request& request, http::Response& response);
    void refresh(const http::Request& request, http::Response& response);
    void logout(const http::Request& request, http::Response& response);
    void user(const http::Request& request, http::Response& response);

    // The signed-in caller's claims (sub and session_id checked), or nothing
    // after replying 401/403.
    [[nodiscard]] std::optional<nlohmann::json> signedInClaims(const http::Request& request,
                                                               http::Response& response) const;

    [[nodiscard]] std::string codeHash(const std::string& email, const std::string& code) const;

    pg::Pool& pool_;
    const Keys& keys_;
    const Mailbox& mailbox_;
    const std::string issuer_;
    AuthLimits limits_;
};

} // namespace vt::server
