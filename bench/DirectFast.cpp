/*
 * Runs one client's fast without the gateway. The sign-in posts to the auth service over HTTP,
 * using the code from the mailbox. Every later step is built with the server's own rest statement
 * builders and run through server::runAs on a pooled connection. Steps are timed under the same
 * names GatewayFast uses, so the report can compare the two. A failed check returns the step's
 * name, and a pg::ServerError becomes a "database:" failure.
 */
#include "DirectFast.h"

#include "Identity.h"
#include "Jwt.h"
#include "MailCode.h"
#include "RestSql.h"
#include "RoleTransaction.h"

#include <nlohmann/json.hpp>

#include <ctime>

namespace vt::bench {

namespace {
namespace rest = server::rest;

// The name must be one findTable knows, since its result is dereferenced, and parseQuery must
// yield a Query, or std::get throws std::bad_variant_access.
rest::Query query(const char* table, const vt::server::http::Params& params) {
    return std::get<rest::Query>(rest::parseQuery(*rest::findTable(table), params));
}
} // namespace

FastOutcome DirectFast::run(const std::string& email, Latencies& latencies) {
    using nlohmann::json;
    const auto post = [this](const char* path, const json& body) {
        return auth_.Post(path, body.dump(), "application/json");
    };
    const auto sent = timed(latencies, "otp", [&] {
        return post("/otp", json{{"email", email}, {"create_user", true}});
    });
    if (!sent || sent->status != 200) {
        return {false, "otp: no code sent"};
    }
    // If no mail came within the wait, the code is empty and is still posted; only verify's reply
    // then decides the step.
    const auto code = takeSignInCode(mailbox_, email);
    const auto session = timed(latencies, "verify", [&] {
        return post("/verify", json{{"email", email}, {"token", code}, {"type", "email"}});
    });
    // Parsing with exceptions off turns a malformed body into a discarded value, which fails the
    // is_object check instead of throwing.
    const auto reply = session ? json::parse(session->body, nullptr, false) : json();
    if (!session || session->status != 200 || !reply.is_object()) {
        return {false, "verify: no session"};
    }
    const auto accessToken = reply.value("access_token", std::string());

    // The token is verified on every call, as the gateway does on each request, so that cost falls
    // inside each timed step.
    const auto runAs = [&](const pg::Statement& statement) {
        // The claims the gateway takes from the access token, on every request.
        const auto claims = server::jwt::verify(accessToken, keys_.jwt, std::time(nullptr)).claims;
        // The address the gateway hands SQL for every loopback client, so that
        // start_fast takes its turn per address on both paths.
        const server::Identity identity{
            "authenticated", claims.dump(), claims.value("sub", std::string()),
            claims.value("session_id", std::string()), R"({"x-forwarded-for":"127.0.0.1"})"};
        auto db = rest_.acquire();
        return server::runAs(*db, identity, statement);
    };
    try {
        // The result is not inspected; only an exception stops the fast here.
        timed(latencies, "start-fast", [&] {
            return runAs({"select public.start_fast($1::bigint)::text", {"600000"}});
        });
        const json createBody = {{"p_name", "iPhone"},
                                 {"p_delay_duration_ms", 600000},
                                 {"p_skips_assistive_access_setup", true},
                                 {"p_flow_position", "ceremony.pass3"},
                                 {"p_pin", "2468"}};
        const auto created = timed(latencies, "create_vault", [&] {
            return runAs(
                rest::procedureStatement(*rest::findProcedure("create_vault"), createBody.dump()));
        });
        // Row 0, column 0 holds the procedure's JSON reply. A reply without a string "id" makes
        // nlohmann throw, and runPhase records that as a failure.
        const auto id = json::parse(created.text(0, 0))["id"].get<std::string>();

        const json lockBody = {{"lock_status", "retrieval_pending"},
                               {"flow_position", "done"},
                               {"device", "iphone"},
                               {"note", "bench"}};
        const auto lock =
            query("vaults", {{"id", "eq." + id},
                             {"select", "id,name,device,note,locked_at,delay_duration_ms"}});
        const auto locked = timed(latencies, "lock", [&] {
            return runAs(rest::updateStatement(
                lock, {"lock_status", "flow_position", "device", "note"}, lockBody.dump(), true));
        });
        // The lock counts only when row 0, column 1 reads "1".
        if (locked.text(0, 1) != "1") {
            return {false, "lock: no row"};
        }
        const auto latestQuery = query(
            "vaults", {{"select", "id,name,device,note,locked_at,delay_duration_ms,lock_status"},
                       {"deleted_at", "is.null"},
                       {"locked_at", "not.is.null"},
                       {"order", "locked_at.desc"},
                       {"limit", "1"}});
        const auto latest =
            timed(latencies, "latest", [&] { return runAs(rest::selectStatement(latestQuery)); });
        // The query returns the single newest locked, undeleted vault, so the vault just locked
        // must be that row.
        if (!holdsOnly(json::parse(latest.text(0, 0)), id)) {
            return {false, "latest: the vault is missing"};
        }
        const auto pinQuery = query("vault_pins", {{"select", "pin"}, {"vault_id", "eq." + id}});
        const auto pin =
            timed(latencies, "read pin", [&] { return runAs(rest::selectStatement(pinQuery)); });
        // With a 600000 ms (ten minute) delay on a fast just started, the check demands that the
        // pin select come back as an empty JSON array.
        if (pin.text(0, 0) != "[]") {
            return {false, "read pin: the pin came out early"};
        }
    } catch (const pg::ServerError& error) {
        return {false, std::string("database: ") + error.sqlstate + " " + error.what()};
    }
    return {true, {}};
}

} // namespace vt::bench
