#pragma once

#include "Identity.h"
#include "Pg.h"

#include <functional>

namespace vt::server {

// Runs one statement as the caller's database role with the caller's JWT
// claims set for that transaction only, the way PostgREST does, so that the
// tables' grants and row-level security decide. One round trip.
[[nodiscard]] pg::Result runAs(pg::Connection& db, const Identity& identity,
                               const pg::Statement& statement);

// The same for a statement that writes and whose result may still refuse the
// request: its transaction commits only when commitIf accepts the result,
// and rolls back otherwise (a second round trip either way).
[[nodiscard]] pg::Result runAs(pg::Connection& db, const Identity& identity,
                               const pg::Statement& statement,
                               const std::function<bool(const pg::Result&)>& commitIf);

} // namespace vt::server
