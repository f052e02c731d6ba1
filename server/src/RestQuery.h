#pragma once

#include "RestCatalog.h"

#include "Router.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vt::server::rest {

struct Filter {
    std::string column; // from the catalog
    Operator op = Operator::Equals;
    std::string value; // the operand of eq.
};

// A request's query string, checked against the catalog.
struct Query {
    const Table* table = nullptr;
    std::vector<std::string> select; // from the catalog
    std::vector<Filter> filters;
    std::optional<std::string> orderDescending;
    std::optional<std::string> limit; // decimal digits only
};

// A PostgREST-style refusal: HTTP status and the four body fields.
struct QueryError {
    int status = 400;
    std::string code;
    std::string message;
    std::string details;
    std::string hint;
};

[[nodiscard]] std::variant<Query, QueryError> parseQuery(const Table& table,
                                                         const http::Params& params);

// Refuses, the way the database would, an operand the database would not
// take (a uuid column compared with something else), so that such a value
// never reaches the database nor its log. Checked last, just before the query.
[[nodiscard]] std::optional<QueryError> checkValues(const Query& query);

} // namespace vt::server::rest
