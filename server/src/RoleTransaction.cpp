#include "RoleTransaction.h"

namespace vt::server {

pg::Result runAs(pg::Connection& db, const Identity& identity, const pg::Statement& statement) {
    const pg::Statement claims{
        "select set_config('role', $1, true), set_config('request.jwt.claims', $2, true)",
        {identity.role, identity.claimsJson}};
    auto results = db.pipeline({claims, statement});
    return std::move(results.back());
}

} // namespace vt::server
