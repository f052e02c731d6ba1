#pragma once

#include "Pg.h"
#include "RestQuery.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// SQL for the gateway's requests. Identifiers come from the catalog, values
// travel as parameters. Every statement yields one row: the reply's JSON
// text, the number of rows it holds and its size in bytes. The database
// measures the reply first and leaves its text null when it is larger than
// maxReplyBytes, so that an oversized reply never leaves the database.
namespace vt::server::rest {

// Rows a read returns at most, whatever its limit says.
constexpr int maxRows = 1000;
// A reply larger than this is refused rather than built and held.
constexpr std::size_t maxReplyBytes = 1024 * 1024;

// Whether the statement's result is a reply too large to send.
[[nodiscard]] bool tooLarge(const pg::Result& result);

[[nodiscard]] pg::Statement selectStatement(const Query& query);

// Update the rows the filters match with the body's columns (which must be
// columns of the table), returning the selected columns when representation
// is true.
[[nodiscard]] pg::Statement updateStatement(const Query& query,
                                            const std::vector<std::string>& columns,
                                            const std::string& bodyJson, bool representation);

[[nodiscard]] pg::Statement procedureStatement(const Procedure& procedure,
                                               const std::string& bodyJson);

} // namespace vt::server::rest
