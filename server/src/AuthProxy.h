#pragma once

#include "Keys.h"
#include "Router.h"

#include <string>

namespace vt::server {

// /auth/v1/* as the hosted gateway routes it to the platform's auth service
// on 127.0.0.1:port: the project's key required (not on the addresses a mail
// or a browser opens: verify, callback, authorize), the prefix removed, the
// caller's address in X-Forwarded-For for the service's rate limits, and the
// service's reply passed back as it came.
class AuthProxy {
public:
    // port 0: no auth service; every auth request is answered 503.
    AuthProxy(const Keys& keys, int port, std::string anonKey)
        : keys_(keys), port_(port), anonKey_(std::move(anonKey)) {}

    void install(http::Router& router) const;

private:
    void serve(const http::Request& request, http::Response& response) const;

    const Keys& keys_;
    int port_;
    std::string anonKey_; // stands in for the publishable key as a bearer token
};

} // namespace vt::server
