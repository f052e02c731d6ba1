#pragma once

#include "Latencies.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vt::bench {

// What one client's whole fast came to.
struct FastOutcome {
    bool ok = false;
    std::string failure; // which step failed, and how
};

// The requests of one fast, in the app's order, timed under these names.
inline constexpr const char* requestNames[] = {"otp",  "verify", "start-fast", "create_vault",
                                               "lock", "latest", "read pin"};

// Whether a reply array is exactly one row, the vault with this id.
inline bool holdsOnly(const nlohmann::json& rows, const std::string& id) {
    return rows.is_array() && rows.size() == 1 && rows[0].is_object() &&
           rows[0].value("id", "") == id;
}

} // namespace vt::bench
