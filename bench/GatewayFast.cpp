/*
 * Runs one client's fast through the gateway over a single kept-alive HTTP connection. It signs in
 * by OTP and verify, then uses the access token for start-fast, create_vault, lock, latest and
 * read pin. Each request is timed under its requestNames name. The first reply that fails its
 * check ends the fast with describe()'s text. Exceptions from parsing a reply body are left to
 * runPhase, which counts them as failures.
 */
#include "GatewayFast.h"

#include "MailCode.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace vt::bench {

namespace {
// Returns false both when no reply arrived and when the status differs.
bool okStatus(const httplib::Result& result, int status) {
    return result && result->status == status;
}

// Yields, for example, "verify: 403 " followed by at most the first 200 bytes of the body, or
// "verify: no reply" when the request itself failed.
std::string describe(const char* step, const httplib::Result& result) {
    return std::string(step) + ": " +
           (result ? std::to_string(result->status) + " " + result->body.substr(0, 200)
                   : std::string("no reply"));
}
} // namespace

// Keep-alive lets every request of every fast this client runs share one connection. TCP_NODELAY
// sends the small requests without waiting to batch them. A reply slower than 30 seconds fails its
// request.
GatewayFast::GatewayFast(const BenchEnv& env)
    : client_(env.host(), env.port()), anonKey_(env.value("SUPABASE_ANON_KEY")),
      mailbox_(env.value("MAILBOX")) {
    client_.set_keep_alive(true);
    client_.set_tcp_nodelay(true);
    client_.set_read_timeout(30, 0);
}

httplib::Result GatewayFast::post(const std::string& path, const std::string& body,
                                  const std::string& token) {
    const httplib::Headers headers = {{"apikey", anonKey_}, {"Authorization", "Bearer " + token}};
    return client_.Post(path, headers, body, "application/json");
}

FastOutcome GatewayFast::run(const std::string& email, Latencies& latencies) {
    using nlohmann::json;
    const auto otp = timed(latencies, "otp", [&] {
        // Before sign-in there is no user token, so otp and verify pass the anon key as the bearer
        // as well.
        return post("/auth/v1/otp", json{{"email", email}, {"create_user", true}}.dump(), anonKey_);
    });
    if (!okStatus(otp, 200)) {
        return {false, describe("otp", otp)};
    }
    const auto code = takeSignInCode(mailbox_, email);
    const auto verify = timed(latencies, "verify", [&] {
        return post("/auth/v1/verify",
                    json{{"email", email}, {"token", code}, {"type", "email"}}.dump(), anonKey_);
    });
    if (!okStatus(verify, 200)) {
        return {false, describe("verify", verify)};
    }
    // Reached only on status 200; a body without a string access_token throws here.
    const auto token = json::parse(verify->body)["access_token"].get<std::string>();

    const auto start = timed(latencies, "start-fast", [&] {
        return post("/functions/v1/start-fast", R"({"delay_duration_ms":600000})", token);
    });
    if (!okStatus(start, 200)) {
        return {false, describe("start-fast", start)};
    }
    const auto create = timed(latencies, "create_vault", [&] {
        return post("/rest/v1/rpc/create_vault",
                    R"({"p_name":"iPhone","p_delay_duration_ms":600000,)"
                    R"("p_skips_assistive_access_setup":true,"p_flow_position":"ceremony.pass3",)"
                    R"("p_pin":"2468"})",
                    token);
    });
    if (!okStatus(create, 200)) {
        return {false, describe("create_vault", create)};
    }
    const auto id = json::parse(create->body)["id"].get<std::string>();

    const httplib::Headers bearer = {{"apikey", anonKey_}, {"Authorization", "Bearer " + token}};
    // The Prefer header makes the PATCH return the updated rows, which the check below counts; the
    // GETs use bearer alone.
    auto representation = bearer;
    representation.emplace("Prefer", "return=representation");
    const auto lock = timed(latencies, "lock", [&] {
        return client_.Patch("/rest/v1/vaults?id=eq." + id +
                                 "&select=id,name,device,note,locked_at,delay_duration_ms",
                             representation,
                             R"({"lock_status":"retrieval_pending","flow_position":"done",)"
                             R"("device":"iphone","note":"bench"})",
                             "application/json");
    });
    // The short circuit parses the body only when a 200 reply exists, and exactly one updated row
    // must come back.
    if (!okStatus(lock, 200) || json::parse(lock->body).size() != 1) {
        return {false, describe("lock", lock)};
    }
    const auto latest = timed(latencies, "latest", [&] {
        return client_.Get("/rest/v1/vaults?select=id,name,device,note,locked_at,delay_duration_ms,"
                           "lock_status&deleted_at=is.null&locked_at=not.is.null"
                           "&order=locked_at.desc&limit=1",
                           bearer);
    });
    if (!okStatus(latest, 200) || !holdsOnly(json::parse(latest->body), id)) {
        return {false, describe("latest (the vault is missing)", latest)};
    }
    const auto pin = timed(latencies, "read pin", [&] {
        return client_.Get("/rest/v1/vault_pins?select=pin&vault_id=eq." + id, bearer);
    });
    // The body must be exactly "[]"; any other text, even with whitespace added, fails the step.
    if (!okStatus(pin, 200) || pin->body != "[]") {
        return {false, describe("read pin", pin)};
    }
    return {true, {}};
}

} // namespace vt::bench
