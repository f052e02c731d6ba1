#pragma once

#include "Identity.h"
#include "Pg.h"

namespace vt::server {

// Runs one statement as the caller's database role with the caller's JWT
// claims set for that transaction only, the way PostgREST does, so that the
// tables' grants and row-level security decide. One round trip.
[[nodiscard]] pg::Result runAs(pg::Connection& db, const Identity& identity,
                               const pg::Statement& statement);

} // namespace vt::server
