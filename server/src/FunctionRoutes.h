#pragma once

#include "Keys.h"
#include "PgPool.h"

#include "Router.h"

namespace vt::server {

// /functions/v1: the start-fast edge function. It runs start_fast as the
// caller, exactly as a REST call would, and answers errors as
// {"code", "error_code", "msg"}.
class FunctionRoutes {
public:
    FunctionRoutes(pg::Pool& pool, const Keys& keys) : pool_(pool), keys_(keys) {}

    void install(http::Router& server);

private:
    void startFast(const http::Request& request, http::Response& response);

    pg::Pool& pool_;
    const Keys& keys_;
};

} // namespace vt::server
