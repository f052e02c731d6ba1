/*
 * Wraps the auth schema's SQL functions for the routes. Each call runs one statement, reads the
 * text outcome in row 0 and maps it to an enum. Any unrecognised outcome falls to the last,
 * failing kind. Hashes go in as bytea hex literals built by bytea. Session rows come back through
 * signedInFrom.
 */
#include "AuthStore.h"

namespace vt::server::auth_store {

namespace {
// Reads four consecutive columns of row 0, starting at firstColumn: session id, user id, email and
// the user JSON, which is parsed. firstColumn is 0 for verify_code and 1 for refresh_session,
// whose column 0 is the outcome.
tokens::SignedIn signedInFrom(const pg::Result& result, int firstColumn) {
    return {result.text(0, firstColumn), result.text(0, firstColumn + 1),
            result.text(0, firstColumn + 2),
            nlohmann::json::parse(result.text(0, firstColumn + 3))};
}
} // namespace

// Builds Postgres's hex bytea form: a backslash and x, then two lowercase digits per byte, so
// bytes 0x1F and 0xA0 give \x1fa0. The unsigned cast keeps bytes above 0x7F from indexing with a
// negative value.
std::string bytea(const std::string& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text = "\\x";
    for (const char byte : bytes) {
        text += digits[static_cast<unsigned char>(byte) >> 4];
        text += digits[static_cast<unsigned char>(byte) & 15];
    }
    return text;
}

SendOutcome sendCode(pg::Connection& db, const std::string& email, const std::string& codeHash,
                     bool createUser) {
    const auto result =
        db.exec("select outcome, retry_after from auth.send_code($1, $2::bytea, $3::boolean)",
                {email, bytea(codeHash), createUser ? "true" : "false"});
    const auto outcome = result.text(0, 0);
    if (outcome == "sent") {
        return {SendOutcome::Kind::Sent, 0};
    }
    if (outcome == "rate_limited") {
        return {SendOutcome::Kind::RateLimited, std::stoi(result.text(0, 1))};
    }
    // Any outcome other than sent or rate_limited is read as SignupsDisabled.
    return {SendOutcome::Kind::SignupsDisabled, 0};
}

void forgetCode(pg::Connection& db, const std::string& email, const std::string& codeHash) {
    db.exec("delete from auth.one_time_codes where email = $1 and code_hash = $2::bytea",
            {email, bytea(codeHash)});
}

std::optional<tokens::SignedIn> verifyCode(pg::Connection& db, const std::string& email,
                                           const std::string& codeHash,
                                           const std::string& refreshHash) {
    const auto result = db.exec("select session_id, user_id, email, user_json "
                                "from auth.verify_code($1, $2::bytea, $3::bytea)",
                                {email, bytea(codeHash), bytea(refreshHash)});
    // No row means no matching, still-valid code for that address.
    if (result.rows() == 0) {
        return std::nullopt;
    }
    return signedInFrom(result, 0);
}

RefreshOutcome refresh(pg::Connection& db, const std::string& tokenHash,
                       const std::string& newHash) {
    const auto result = db.exec("select outcome, session_id, user_id, email, user_json "
                                "from auth.refresh_session($1::bytea, $2::bytea)",
                                {bytea(tokenHash), bytea(newHash)});
    const auto outcome = result.text(0, 0);
    if (outcome == "ok") {
        return {RefreshOutcome::Kind::Rotated, signedInFrom(result, 1)};
    }
    if (outcome == "already_used") {
        return {RefreshOutcome::Kind::AlreadyUsed, std::nullopt};
    }
    // Any outcome other than ok or already_used is reported as not found.
    return {RefreshOutcome::Kind::NotFound, std::nullopt};
}

UserOutcome sessionUser(pg::Connection& db, const std::string& userId,
                        const std::string& sessionId) {
    const auto result =
        db.exec("select outcome, user_json from auth.session_user($1::uuid, $2::uuid)",
                {userId, sessionId});
    const auto outcome = result.text(0, 0);
    if (outcome == "ok") {
        return {UserOutcome::Kind::Found, result.text(0, 1)};
    }
    // Only session_not_found is singled out; every other non-ok outcome counts as a missing user,
    // with userJson left empty.
    return {outcome == "session_not_found" ? UserOutcome::Kind::SessionNotFound
                                           : UserOutcome::Kind::UserNotFound,
            {}};
}

void signOut(pg::Connection& db, const std::string& sessionId, const std::string& userId,
             const std::string& scope) {
    db.exec("select auth.sign_out($1::uuid, $2::uuid, $3)", {sessionId, userId, scope});
}

} // namespace vt::server::auth_store
