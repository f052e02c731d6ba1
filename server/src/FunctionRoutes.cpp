#include "FunctionRoutes.h"

#include "DatabaseErrors.h"
#include "Gateway.h"
#include "HttpReplies.h"
#include "Identity.h"
#include "RoleTransaction.h"

#include <ctime>

namespace vt::server {

void FunctionRoutes::install(http::Router& server) {
    server.add("POST", "/functions/v1/start-fast",
               requireApiKey(keys_, [this](const auto& req, auto& res) { startFast(req, res); }));
    // The stand-in mails passcodes by itself: no caller holds the mailer's secret.
    server.add("POST", "/functions/v1/pin-mailer", [](const auto&, auto& res) {
        replies::serviceError(res, 401, "unauthorized", "This function is for the scheduler only.");
    });
    server.add("POST", "/functions/v1/*", [](const auto&, auto& res) {
        replies::serviceError(res, 404, "not_found", "Requested function was not found");
    });
}

void FunctionRoutes::startFast(const http::Request& request, http::Response& response) {
    const auto who = identify(request, keys_, std::time(nullptr));
    if (const auto* refusal = std::get_if<IdentityRefusal>(&who)) {
        replies::serviceError(response, 401, "bad_jwt",
                              refusal->expired ? "JWT expired" : "Invalid JWT");
        return;
    }
    const auto& identity = std::get<Identity>(who);
    if (identity.anonymous()) {
        replies::serviceError(response, 401, "not_signed_in", "Sign in first.");
        return;
    }
    const auto body = replies::bodyJson(request);
    const auto length = body.is_object() ? body.find("delay_duration_ms") : body.end();
    if (!body.is_object() || length == body.end() || !length->is_number_integer()) {
        replies::serviceError(response, 400, "invalid_request",
                              "delay_duration_ms must be a whole number of milliseconds.");
        return;
    }
    try {
        auto db = pool_.acquire();
        const auto result = runAs(*db, identity,
                                  {"select public.start_fast($1::bigint)::text",
                                   {std::to_string(length->get<std::int64_t>())}});
        replies::json(response, 200, result.text(0, 0));
    } catch (const pg::ServerError& error) {
        const int status = statusForSqlState(error.sqlstate, false);
        // start_fast's own refusals carry the code as the message and the
        // sentence as the detail.
        const bool own = error.sqlstate.rfind("PT", 0) == 0;
        replies::serviceError(response, status, own ? error.what() : error.sqlstate,
                              own ? error.detail : error.what());
    }
}

} // namespace vt::server
