#pragma once

#include "Keys.h"
#include "Log.h"
#include "Router.h"

namespace vt::server {

// What the hosted API gateway does in front of every service: refuse bodies
// it will not parse, answer unknown routes, and turn an unexpected failure
// into a 500/503 without leaking its text.
[[nodiscard]] http::Response dispatch(const http::Router& router, http::Request& request, Log& log);

// Whom a request serves, for taking turns: the signed-in person its bearer
// token names (checked), else the client it comes from.
[[nodiscard]] std::string callerKey(const http::Request& request, const Keys& keys);

// Runs the handler only for a request with a valid apikey header (a key of
// this project: role anon or service_role); refuses others with 401.
[[nodiscard]] http::Handler requireApiKey(const Keys& keys, http::Handler handler);

} // namespace vt::server
