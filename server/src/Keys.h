#pragma once

#include <string>

namespace vt::server {

// Key material derived from the one JWT secret: the JWT signing key itself
// (the auth service signs with the same secret) and the project's
// publishable key (an opaque public key in place of the anon JWT).
struct Keys {
    std::string jwt;
    std::string publishable;

    // Reads the secret from secretFile, or from VANTORIA_JWT_SECRET when the
    // path is empty (the variable is then cleared). Throws
    // std::runtime_error with a sentence that never contains the secret.
    [[nodiscard]] static Keys load(const std::string& secretFile);
    [[nodiscard]] static Keys fromSecret(const std::string& secret);
};

} // namespace vt::server
