#pragma once

#include "Identity.h"
#include "Keys.h"
#include "PgPool.h"
#include "RestQuery.h"

#include "Router.h"

#include <optional>

namespace vt::server {

// /rest/v1: a PostgREST-compatible gateway for the app's vault requests and
// nothing broader. Each request runs as the caller's role (RoleTransaction).
class RestRoutes {
public:
    RestRoutes(pg::Pool& pool, const Keys& keys) : pool_(pool), keys_(keys) {}

    void install(http::Router& server);

private:
    void read(const http::Request& request, http::Response& response);
    void update(const http::Request& request, http::Response& response);
    void call(const http::Request& request, http::Response& response);
    void refuseMethod(const http::Request& request, http::Response& response);

    // The caller, or nothing after writing the 401 reply.
    [[nodiscard]] std::optional<Identity> caller(const http::Request& request,
                                                 http::Response& response) const;
    // The table of the path and its parsed query, or nothing after replying.
    [[nodiscard]] std::optional<rest::Query> tableQuery(const http::Request& request,
                                                        http::Response& response) const;
    enum class Effect { Reads, Writes };
    // Runs the statement and replies with its JSON, or with the database's
    // error in PostgREST's form.
    void runAndReply(const Identity& identity, const pg::Statement& statement, int status,
                     Effect effect, http::Response& response);

    pg::Pool& pool_;
    const Keys& keys_;
};

} // namespace vt::server
