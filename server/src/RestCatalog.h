#pragma once

#include <string>
#include <vector>

// What the REST gateway exposes: the tables, their columns, and exactly the
// filters, orderings and methods the app's requests use. Every SQL
// identifier the gateway writes comes from here, never from a request.
namespace vt::server::rest {

enum class Operator { Equals, IsNull, IsNotNull };

struct FilterRule {
    std::string column;
    std::vector<Operator> operators;
    bool uuid = false; // eq. takes only a uuid, checked before any query
};

struct Table {
    std::string name;
    std::vector<std::string> selectable; // also the default select list
    std::vector<std::string> columns;    // every column; PATCH bodies may name these
    std::vector<FilterRule> filters;
    std::vector<std::string> orderableDescending;
    bool readable = false;
    bool patchable = false;
};

// The table named by a request path segment, or nullptr.
[[nodiscard]] const Table* findTable(const std::string& name);

[[nodiscard]] const FilterRule* findFilterRule(const Table& table, const std::string& column);
[[nodiscard]] bool contains(const std::vector<std::string>& names, const std::string& name);

// The one remote procedure the gateway serves, with its arguments in order
// and their SQL types.
struct Procedure {
    std::string name;
    std::vector<std::pair<std::string, std::string>> arguments;
};
[[nodiscard]] const Procedure* findProcedure(const std::string& name);

} // namespace vt::server::rest
