#pragma once

#include "Keys.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace vt::server::tokens {

// The public client key: a long-lived JWT whose role is "anon". Derived
// from the secret and issuedAt alone, so it is the same on every start.
[[nodiscard]] std::string anonKey(const Keys& keys, std::int64_t issuedAt);

// The secret service-role key, made the same way; handed to the functions only.
[[nodiscard]] std::string serviceRoleKey(const Keys& keys, std::int64_t issuedAt);

} // namespace vt::server::tokens
