#include "RestCatalog.h"

#include <algorithm>
#include <array>

namespace vt::server::rest {

namespace {
const std::array<Table, 2>& tables() {
    static const std::array<Table, 2> all = {{
        {"vaults",
         {"id", "name", "device", "note", "locked_at", "delay_duration_ms", "lock_status",
          "deleted_at", "flow_position", "created_at"},
         {"id", "owner_id", "name", "device", "note", "locked_at", "delay_duration_ms",
          "lock_status", "deleted_at", "flow_position", "skips_assistive_access_setup",
          "created_at"},
         {{"id", {Operator::Equals}, true},
          {"lock_status", {Operator::Equals}},
          {"deleted_at", {Operator::IsNull, Operator::IsNotNull}},
          {"locked_at", {Operator::IsNull, Operator::IsNotNull}}},
         {"locked_at"},
         true,
         true},
        {"vault_pins",
         {"vault_id", "pin"},
         {"vault_id", "pin"},
         {{"vault_id", {Operator::Equals}, true}},
         {},
         true,
         false},
    }};
    return all;
}
} // namespace

const Table* findTable(const std::string& name) {
    for (const auto& table : tables()) {
        if (table.name == name) {
            return &table;
        }
    }
    return nullptr;
}

const FilterRule* findFilterRule(const Table& table, const std::string& column) {
    for (const auto& rule : table.filters) {
        if (rule.column == column) {
            return &rule;
        }
    }
    return nullptr;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

const Procedure* findProcedure(const std::string& name) {
    static const Procedure createVault = {"create_vault",
                                          {{"p_name", "text"},
                                           {"p_delay_duration_ms", "bigint"},
                                           {"p_skips_assistive_access_setup", "boolean"},
                                           {"p_flow_position", "text"},
                                           {"p_pin", "text"}}};
    // Called by the start-fast function as the signed-in caller.
    static const Procedure startFast = {"start_fast", {{"p_delay_duration_ms", "bigint"}}};
    for (const auto* procedure : {&createVault, &startFast}) {
        if (name == procedure->name) {
            return procedure;
        }
    }
    return nullptr;
}

} // namespace vt::server::rest
