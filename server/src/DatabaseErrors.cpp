#include "DatabaseErrors.h"

#include <array>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace vt::server {

namespace {
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Prefix rules in order; exact codes come before the classes they belong to.
// The database going away (shutdown, restart, crash) is 503 like a lost
// connection, never an answer about the caller's rights.
constexpr std::array<std::pair<std::string_view, int>, 29> statusByPrefix = {{
    {"08", 503},    {"09", 500},    {"0L", 403},    {"0P", 403}, {"23503", 409}, {"23505", 409},
    {"25006", 405}, {"25", 500},    {"28", 403},    {"2D", 500}, {"38", 500},    {"39", 500},
    {"3B", 500},    {"40", 500},    {"53400", 500}, {"53", 503}, {"54", 500},    {"55", 500},
    {"57P01", 503}, {"57P02", 503}, {"57P03", 503}, {"57", 500}, {"58", 500},    {"F0", 500},
    {"HV", 500},    {"P0001", 400}, {"P0", 500},    {"XX", 500}, {"42883", 404},
}};
} // namespace

int statusForSqlState(const std::string& sqlstate, bool anonymous) {
    if (sqlstate == "42501") {
        return anonymous ? 401 : 403;
    }
    if (sqlstate == "42P01") {
        return 404;
    }
    if (startsWith(sqlstate, "PT") && sqlstate.size() == 5) {
        const int status = std::atoi(sqlstate.c_str() + 2);
        return status >= 400 && status <= 599 ? status : 500;
    }
    for (const auto& [prefix, status] : statusByPrefix) {
        if (startsWith(sqlstate, prefix)) {
            return status;
        }
    }
    return 400;
}

std::string publicDetails(const pg::ServerError& error) {
    return startsWith(error.sqlstate, "23") ? std::string() : error.detail;
}

} // namespace vt::server
