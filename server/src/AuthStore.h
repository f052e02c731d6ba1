#pragma once

#include "Pg.h"
#include "Tokens.h"

#include <optional>
#include <string>

// The auth service's database calls. Codes and refresh tokens reach them
// only as keyed hashes (raw bytes).
namespace vt::server::auth_store {

struct SendOutcome {
    enum class Kind { Sent, RateLimited, SignupsDisabled };
    Kind kind = Kind::Sent;
    int retryAfterSeconds = 0;
};

struct RefreshOutcome {
    enum class Kind { Rotated, NotFound, AlreadyUsed };
    Kind kind = Kind::NotFound;
    std::optional<tokens::SignedIn> session;
};

[[nodiscard]] SendOutcome sendCode(pg::Connection& db, const std::string& email,
                                   const std::string& codeHash, bool createUser);

// Drops a stored code again (its mail could not be delivered).
void forgetCode(pg::Connection& db, const std::string& email, const std::string& codeHash);

// The session opened by a right, live code; nothing for any other code.
[[nodiscard]] std::optional<tokens::SignedIn> verifyCode(pg::Connection& db,
                                                         const std::string& email,
                                                         const std::string& codeHash,
                                                         const std::string& refreshHash);

[[nodiscard]] RefreshOutcome refresh(pg::Connection& db, const std::string& tokenHash,
                                     const std::string& newHash);

struct UserOutcome {
    enum class Kind { Found, UserNotFound, SessionNotFound };
    Kind kind = Kind::UserNotFound;
    std::string userJson;
};

// The user behind an access token, while its session lasts.
[[nodiscard]] UserOutcome sessionUser(pg::Connection& db, const std::string& userId,
                                      const std::string& sessionId);

// scope: "global", "local" or "others".
void signOut(pg::Connection& db, const std::string& sessionId, const std::string& userId,
             const std::string& scope);

// Raw bytes in PostgreSQL's hex form for a bytea parameter.
[[nodiscard]] std::string bytea(const std::string& bytes);

} // namespace vt::server::auth_store
