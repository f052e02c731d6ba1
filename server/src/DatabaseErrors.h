#pragma once

#include "Pg.h"

#include <string>

namespace vt::server {

// The HTTP status PostgREST gives a database error. 42501 (no privilege) is
// 401 for an anonymous caller and 403 for a signed-in one; PTnnn carries its
// status in the code.
[[nodiscard]] int statusForSqlState(const std::string& sqlstate, bool anonymous);

// The details to show for an error. Constraint errors describe the failing
// row, which may hold what the caller must not see echoed back: dropped.
[[nodiscard]] std::string publicDetails(const pg::ServerError& error);

} // namespace vt::server
