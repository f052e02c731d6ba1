#include "RestQuery.h"

#include "Identity.h"

#include <algorithm>
#include <sstream>

namespace vt::server::rest {

namespace {
QueryError unknownColumn(const Table& table, const std::string& column) {
    return {400, "42703", "column " + table.name + "." + column + " does not exist", {}, {}};
}

QueryError parseError(const std::string& what, const std::string& details) {
    return {400, "PGRST100", "\"failed to parse " + what + "\"", details, {}};
}

std::optional<QueryError> parseSelect(const Table& table, const std::string& text, Query& query) {
    if (text == "*") {
        query.select = table.selectable;
        return std::nullopt;
    }
    std::stringstream items(text);
    std::string column;
    while (std::getline(items, column, ',')) {
        if (!contains(table.selectable, column)) {
            return contains(table.columns, column) || column.empty() ||
                           column.find_first_of("()*:.!>-") != std::string::npos
                       ? parseError("select",
                                    "only plain columns of " + table.name + " can be selected")
                       : unknownColumn(table, column);
        }
        // A column named twice would only multiply the reply.
        if (contains(query.select, column)) {
            return parseError("select", "the column " + column + " is selected more than once");
        }
        query.select.push_back(column);
    }
    if (query.select.empty()) {
        return parseError("select", "the select list is empty");
    }
    return std::nullopt;
}

std::optional<QueryError> parseFilter(const Table& table, const std::string& column,
                                      const std::string& text, Query& query) {
    if (!contains(table.columns, column)) {
        return unknownColumn(table, column);
    }
    const auto* rule = findFilterRule(table, column);
    Filter filter{column, Operator::Equals, {}};
    if (text.rfind("eq.", 0) == 0) {
        filter.value = text.substr(3);
    } else if (text == "is.null") {
        filter.op = Operator::IsNull;
    } else if (text == "not.is.null") {
        filter.op = Operator::IsNotNull;
    } else {
        return parseError("filter", "this operator is not supported on " + column);
    }
    if (rule == nullptr || std::find(rule->operators.begin(), rule->operators.end(), filter.op) ==
                               rule->operators.end()) {
        return parseError("filter", "this filter is not supported on " + column);
    }
    query.filters.push_back(std::move(filter));
    return std::nullopt;
}

std::optional<QueryError> parseOne(const Table& table, const std::string& key,
                                   const std::string& value, Query& query) {
    if (key == "select") {
        return parseSelect(table, value, query);
    }
    if (key == "order") {
        const auto dot = value.rfind(".desc");
        const auto column = value.substr(0, dot);
        if (dot == std::string::npos || dot + 5 != value.size() ||
            !contains(table.orderableDescending, column)) {
            return parseError("order", "only a descending order on a supported column");
        }
        query.orderDescending = column;
        return std::nullopt;
    }
    if (key == "limit") {
        if (value.empty() || value.size() > 6 ||
            !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return parseError("limit", "limit needs a whole number");
        }
        query.limit = value;
        return std::nullopt;
    }
    return parseFilter(table, key, value, query);
}
} // namespace

std::optional<QueryError> checkValues(const Query& query) {
    for (const auto& filter : query.filters) {
        const auto* rule = findFilterRule(*query.table, filter.column);
        if (rule != nullptr && rule->uuid && filter.op == Operator::Equals &&
            !isUuid(filter.value)) {
            return QueryError{400, "22P02", "invalid input syntax for type uuid", {}, {}};
        }
    }
    return std::nullopt;
}

std::variant<Query, QueryError> parseQuery(const Table& table, const http::Params& params) {
    Query query;
    query.table = &table;
    for (const char* single : {"select", "order", "limit"}) {
        if (params.count(single) > 1) {
            return parseError(single, std::string(single) + " may appear only once");
        }
    }
    for (const auto& [key, value] : params) {
        if (auto error = parseOne(table, key, value, query)) {
            return *error;
        }
    }
    if (query.select.empty()) {
        query.select = table.selectable;
    }
    return query;
}

} // namespace vt::server::rest
