#include "RoleTransaction.h"

namespace vt::server {

namespace {
// The role's own timeouts (ALTER ROLE ... SET), which a login as
// authenticator does not pick up by itself: applied for the transaction, as
// PostgREST applies a role's settings.
constexpr const char* setRole =
    "select set_config('role', $1, true), set_config('request.jwt.claims', $2, true), "
    "set_config('request.headers', $3, true), "
    "(select count(set_config(split_part(s.setting, '=', 1), "
    "                         substr(s.setting, strpos(s.setting, '=') + 1), true)) "
    " from (select unnest(d.setconfig) as setting, d.setdatabase from pg_db_role_setting d "
    "       join pg_roles r on r.oid = d.setrole "
    "       where r.rolname = $1 and d.setdatabase in (0, (select oid from pg_database "
    "                                                      where datname = current_database())) "
    "       order by d.setdatabase) as s "
    " where split_part(s.setting, '=', 1) in ('statement_timeout', 'lock_timeout'))";

pg::Statement claimsOf(const Identity& identity) {
    return {setRole,
            {identity.role, identity.claimsJson,
             identity.headersJson.empty() ? std::string("{}") : identity.headersJson}};
}
} // namespace

pg::Result runAs(pg::Connection& db, const Identity& identity, const pg::Statement& statement) {
    auto results = db.pipeline({claimsOf(identity), statement});
    return std::move(results.back());
}

pg::Result runAs(pg::Connection& db, const Identity& identity, const pg::Statement& statement,
                 const std::function<bool(const pg::Result&)>& commitIf) {
    auto results = db.pipeline({{"begin", {}}, claimsOf(identity), statement});
    auto result = std::move(results.back());
    db.exec(commitIf(result) ? "commit" : "rollback");
    return result;
}

} // namespace vt::server
