#include "RestRoutes.h"

#include "DatabaseErrors.h"
#include "Gateway.h"
#include "HttpReplies.h"
#include "RestSql.h"
#include "RoleTransaction.h"

#include <ctime>

namespace vt::server {

namespace {
constexpr const char* tablePath = "/rest/v1/:";
constexpr const char* procedurePath = "/rest/v1/rpc/:";
// A reply larger than this is refused rather than held for the client.
constexpr std::size_t maxReplyBytes = 1024 * 1024;

bool wantsRepresentation(const http::Request& request) {
    const auto prefer = request.header("Prefer");
    return prefer.find("return=representation") != std::string::npos;
}

void replyQueryError(http::Response& response, const rest::QueryError& error) {
    replies::restError(response, error.status, error.code, error.message, error.details,
                       error.hint);
}
} // namespace

void RestRoutes::install(http::Router& server) {
    server.add("GET", tablePath,
               requireApiKey(keys_, [this](const auto& req, auto& res) { read(req, res); }));
    server.add("PATCH", tablePath,
               requireApiKey(keys_, [this](const auto& req, auto& res) { update(req, res); }));
    server.add("POST", procedurePath,
               requireApiKey(keys_, [this](const auto& req, auto& res) { call(req, res); }));
    const auto refuse =
        requireApiKey(keys_, [this](const auto& req, auto& res) { refuseMethod(req, res); });
    server.add("POST", tablePath, refuse);
    server.add("PUT", tablePath, refuse);
    server.add("DELETE", tablePath, refuse);
}

std::optional<Identity> RestRoutes::caller(const http::Request& request,
                                           http::Response& response) const {
    auto identity = identify(request, keys_, std::time(nullptr));
    if (const auto* refusal = std::get_if<IdentityRefusal>(&identity)) {
        replies::restError(response, 401, refusal->expired ? "PGRST303" : "PGRST301",
                           refusal->message);
        return std::nullopt;
    }
    return std::get<Identity>(std::move(identity));
}

std::optional<rest::Query> RestRoutes::tableQuery(const http::Request& request,
                                                  http::Response& response) const {
    const auto name = request.matches[1];
    const auto* table = rest::findTable(name);
    if (table == nullptr) {
        replies::restError(response, 404, "PGRST205",
                           "Could not find the table 'public." + name + "' in the schema cache");
        return std::nullopt;
    }
    auto parsed = rest::parseQuery(*table, request.params);
    if (const auto* error = std::get_if<rest::QueryError>(&parsed)) {
        replyQueryError(response, *error);
        return std::nullopt;
    }
    return std::get<rest::Query>(std::move(parsed));
}

void RestRoutes::read(const http::Request& request, http::Response& response) {
    const auto identity = caller(request, response);
    if (!identity) {
        return;
    }
    const auto query = tableQuery(request, response);
    if (!query) {
        return;
    }
    if (const auto error = rest::checkValues(*query)) {
        replyQueryError(response, *error);
        return;
    }
    runAndReply(*identity, rest::selectStatement(*query), 200, response);
}

void RestRoutes::update(const http::Request& request, http::Response& response) {
    const auto identity = caller(request, response);
    if (!identity) {
        return;
    }
    const auto query = tableQuery(request, response);
    if (!query) {
        return;
    }
    if (!query->table->patchable) {
        refuseMethod(request, response);
        return;
    }
    if (query->filters.empty()) {
        // As the hosted database's safe-update guard answers.
        replies::restError(response, 400, "21000", "UPDATE requires a WHERE clause");
        return;
    }
    const auto body = replies::bodyJson(request);
    if (!body.is_object()) {
        replies::restError(response, 400, "PGRST102", "Empty or invalid json");
        return;
    }
    std::vector<std::string> columns;
    for (const auto& [key, value] : body.items()) {
        if (!rest::contains(query->table->columns, key)) {
            replies::restError(response, 400, "PGRST204",
                               "Could not find the '" + key + "' column of '" + query->table->name +
                                   "' in the schema cache");
            return;
        }
        columns.push_back(key);
    }
    const bool representation = wantsRepresentation(request);
    if (columns.empty()) {
        replies::json(response, representation ? 200 : 204, representation ? "[]" : "");
        return;
    }
    if (const auto error = rest::checkValues(*query)) {
        replyQueryError(response, *error);
        return;
    }
    runAndReply(*identity, rest::updateStatement(*query, columns, body.dump(), representation),
                representation ? 200 : 204, response);
}

void RestRoutes::call(const http::Request& request, http::Response& response) {
    const auto identity = caller(request, response);
    if (!identity) {
        return;
    }
    const auto name = request.matches[1];
    const auto* procedure = rest::findProcedure(name);
    const auto body = replies::bodyJson(request);
    bool argumentsMatch =
        procedure != nullptr && body.is_object() && body.size() == procedure->arguments.size();
    for (std::size_t i = 0; argumentsMatch && i < procedure->arguments.size(); ++i) {
        argumentsMatch = body.contains(procedure->arguments[i].first);
    }
    if (!argumentsMatch) {
        replies::restError(response, 404, "PGRST202",
                           "Could not find the function public." + name +
                               " with these arguments in the schema cache",
                           {}, "Check the function's name and the names of its arguments.");
        return;
    }
    int retryAfter = 0;
    if (procedure->name == "create_vault" && !identity->anonymous() &&
        !vaultCreation_.allow(identity->userId, retryAfter)) {
        replies::restError(response, 429, "over_request_rate_limit",
                           "Too many vaults created; try again later",
                           "Try again in " + std::to_string(retryAfter) + " seconds.");
        response.setHeader("Retry-After", std::to_string(retryAfter));
        return;
    }
    runAndReply(*identity, rest::procedureStatement(*procedure, body.dump()), 200, response);
}

void RestRoutes::refuseMethod(const http::Request& request, http::Response& response) {
    replies::restError(response, 405, "PGRST117", "Unsupported HTTP method: " + request.method);
}

void RestRoutes::runAndReply(const Identity& identity, const pg::Statement& statement, int status,
                             http::Response& response) {
    try {
        auto db = pool_.acquire();
        const auto result = runAs(*db, identity, statement);
        if (status == 204) {
            response.status = 204;
            return;
        }
        if (result.rows() > 0 && !result.isNull(0, 0) &&
            static_cast<std::size_t>(PQgetlength(result.raw(), 0, 0)) > maxReplyBytes) {
            replies::restError(response, 500, "54000", "The reply is too large",
                               "It holds more than " + std::to_string(maxReplyBytes) + " bytes",
                               "Ask for fewer rows or columns.");
            return;
        }
        replies::json(response, status, result.isNull(0, 0) ? "null" : result.text(0, 0));
        const auto rows = std::stoll(result.text(0, 1));
        response.setHeader("Content-Range",
                           rows == 0 ? "*/*" : "0-" + std::to_string(rows - 1) + "/*");
    } catch (const pg::ServerError& error) {
        replies::restError(response, statusForSqlState(error.sqlstate, identity.anonymous()),
                           error.sqlstate, error.what(), publicDetails(error), error.hint);
    }
}

} // namespace vt::server
