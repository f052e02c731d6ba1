#pragma once

#include "Keys.h"
#include "Mailbox.h"
#include "PgPool.h"

#include <httplib.h>

#include <string>

namespace vt::server {

// /auth/v1: e-mail one-time codes, sessions, refresh and logout, in the
// hosted auth service's request and reply shapes.
class AuthRoutes {
public:
    AuthRoutes(pg::Pool& pool, const Keys& keys, const Mailbox& mailbox, std::string issuer)
        : pool_(pool), keys_(keys), mailbox_(mailbox), issuer_(std::move(issuer)) {}

    void install(httplib::Server& server);

private:
    void sendCode(const httplib::Request& request, httplib::Response& response);
    void verify(const httplib::Request& request, httplib::Response& response);
    void refresh(const httplib::Request& request, httplib::Response& response);
    void logout(const httplib::Request& request, httplib::Response& response);

    [[nodiscard]] std::string codeHash(const std::string& email, const std::string& code) const;

    pg::Pool& pool_;
    const Keys& keys_;
    const Mailbox& mailbox_;
    const std::string issuer_;
};

} // namespace vt::server
