#pragma once

#include "Identity.h"
#include "Keys.h"
#include "PgPool.h"
#include "RestQuery.h"

#include <httplib.h>

#include <optional>

namespace vt::server {

// /rest/v1: a PostgREST-compatible gateway for the app's vault requests and
// nothing broader. Each request runs as the caller's role (RoleTransaction).
class RestRoutes {
public:
    RestRoutes(pg::Pool& pool, const Keys& keys) : pool_(pool), keys_(keys) {}

    void install(httplib::Server& server);

private:
    void read(const httplib::Request& request, httplib::Response& response);
    void update(const httplib::Request& request, httplib::Response& response);
    void call(const httplib::Request& request, httplib::Response& response);
    void refuseMethod(const httplib::Request& request, httplib::Response& response);

    // The caller, or nothing after writing the 401 reply.
    [[nodiscard]] std::optional<Identity> caller(const httplib::Request& request,
                                                 httplib::Response& response) const;
    // The table of the path and its parsed query, or nothing after replying.
    [[nodiscard]] std::optional<rest::Query> tableQuery(const httplib::Request& request,
                                                        httplib::Response& response) const;
    // Runs the statement and replies with its JSON, or with the database's
    // error in PostgREST's form.
    void runAndReply(const Identity& identity, const pg::Statement& statement, int emptyStatus,
                     httplib::Response& response);

    pg::Pool& pool_;
    const Keys& keys_;
};

} // namespace vt::server
