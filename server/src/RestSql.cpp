#include "RestSql.h"

namespace vt::server::rest {

namespace {
std::string quoted(const std::string& identifier) {
    return "\"" + identifier + "\"";
}

std::string qualified(const Table& table, const std::string& column) {
    return "public." + quoted(table.name) + "." + quoted(column);
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (const auto& part : parts) {
        text += (text.empty() ? "" : separator) + part;
    }
    return text;
}

// The WHERE clause of the filters, adding their operands to params.
std::string whereClause(const Query& query, pg::Params& params) {
    std::vector<std::string> conditions;
    for (const auto& filter : query.filters) {
        const auto column = qualified(*query.table, filter.column);
        switch (filter.op) {
        case Operator::Equals:
            params.emplace_back(filter.value);
            conditions.push_back(column + " = $" + std::to_string(params.size()));
            break;
        case Operator::IsNull:
            conditions.push_back(column + " is null");
            break;
        case Operator::IsNotNull:
            conditions.push_back(column + " is not null");
            break;
        }
    }
    return conditions.empty() ? std::string() : " where " + joined(conditions, " and ");
}

// The rows of `source` (a relation named in the WITH list before) as one JSON
// array, null when larger than the cap, with their count and the array's
// size. Each row's JSON is made once and measured before the array is.
std::string sizedArray(const std::string& source) {
    return ", pgrst_json as materialized (select row_number() over () as pgrst_n, "
           "to_json(pgrst_row)::text as pgrst_text from " +
           source +
           " pgrst_row) "
           "select case when pgrst_size.bytes <= " +
           std::to_string(maxReplyBytes) +
           " then (select '[' || coalesce(string_agg(pgrst_text, ',' order by pgrst_n), '') "
           "|| ']' from pgrst_json) end, pgrst_size.rows, pgrst_size.bytes "
           "from (select count(*) as rows, 1 + coalesce(sum(octet_length(pgrst_text) + 1), 1) "
           "as bytes from pgrst_json) pgrst_size";
}

std::vector<std::string> qualifiedColumns(const Query& query) {
    std::vector<std::string> columns;
    for (const auto& column : query.select) {
        columns.push_back(qualified(*query.table, column));
    }
    return columns;
}
} // namespace

pg::Statement selectStatement(const Query& query) {
    pg::Statement statement;
    auto sql = "select " + joined(qualifiedColumns(query), ", ") + " from public." +
               quoted(query.table->name) + whereClause(query, statement.params);
    if (query.orderDescending) {
        sql += " order by " + qualified(*query.table, *query.orderDescending) + " desc";
    }
    const auto limit =
        query.limit && std::stoi(*query.limit) < maxRows ? *query.limit : std::to_string(maxRows);
    statement.params.emplace_back(limit);
    sql += " limit $" + std::to_string(statement.params.size()) + "::bigint";
    statement.sql = "with pgrst_rows as (" + sql + ")" + sizedArray("pgrst_rows");
    return statement;
}

pg::Statement updateStatement(const Query& query, const std::vector<std::string>& columns,
                              const std::string& bodyJson, bool representation) {
    pg::Statement statement;
    statement.params.emplace_back(bodyJson);
    std::vector<std::string> assignments;
    for (const auto& column : columns) {
        assignments.push_back(quoted(column) + " = pgrst_body." + quoted(column));
    }
    const auto table = "public." + quoted(query.table->name);
    const auto returning = representation ? joined(qualifiedColumns(query), ", ") : "1";
    statement.sql = "with pgrst_rows as (update " + table + " set " + joined(assignments, ", ") +
                    " from json_populate_record(null::" + table + ", $1::json) as pgrst_body" +
                    whereClause(query, statement.params) + " returning " + returning + ")" +
                    (representation ? sizedArray("pgrst_rows")
                                    : " select ''::text, count(*), 0 from pgrst_rows");
    return statement;
}

pg::Statement procedureStatement(const Procedure& procedure, const std::string& bodyJson) {
    std::vector<std::string> named;
    std::vector<std::string> declared;
    for (const auto& [argument, type] : procedure.arguments) {
        named.push_back(quoted(argument) + " := pgrst_args." + quoted(argument));
        declared.push_back(quoted(argument) + " " + type);
    }
    const auto cap = std::to_string(maxReplyBytes);
    return {"with pgrst_call as materialized (select public." + quoted(procedure.name) + "(" +
                joined(named, ", ") +
                ")::text as pgrst_text from json_to_record($1::json) as pgrst_args(" +
                joined(declared, ", ") + ")) select case when octet_length(pgrst_text) <= " + cap +
                " then pgrst_text end, 1, octet_length(pgrst_text) from pgrst_call",
            {bodyJson}};
}

bool tooLarge(const pg::Result& result) {
    return result.rows() > 0 && result.isNull(0, 0) && !result.isNull(0, 2);
}

} // namespace vt::server::rest
