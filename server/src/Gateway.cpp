#include "Gateway.h"

#include "ClientAddress.h"
#include "HttpReplies.h"
#include "Identity.h"
#include "JsonDepth.h"
#include "Jwt.h"
#include "Pg.h"

#include <ctime>

namespace vt::server {

namespace {
bool underService(const std::string& path) {
    for (const char* prefix : {"/auth/v1/", "/rest/v1/", "/functions/v1/"}) {
        if (path.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

void replyFailure(const http::Request& request, http::Response& response, int status,
                  const std::string& message) {
    if (request.path.starts_with("/rest/v1/")) {
        replies::restError(response, status, status == 503 ? "PGRST000" : "PGRST500", message);
    } else {
        replies::serviceError(response, status, "unexpected_failure", message);
    }
}

std::string described(const http::Request& request) {
    return Log::escaped(request.method) + ' ' + Log::escaped(request.path);
}

// Bodies the services would not parse: compressed, or nested deeper than any
// request of the API.
bool refuseBody(const http::Request& request, http::Response& response) {
    const auto encoding = request.header("Content-Encoding");
    if (!encoding.empty() && !http::sameName(encoding, "identity")) {
        replies::restError(response, 415, "PGRST102", "Compressed request bodies are not accepted");
        return true;
    }
    if (!json_depth::within(request.body, json_depth::limit)) {
        replies::restError(response, 400, "PGRST102", "Empty or invalid json",
                           "The JSON is nested too deeply");
        return true;
    }
    return false;
}
} // namespace

std::string callerKey(const http::Request& request, const Keys& keys) {
    if (const auto token = replies::bearerToken(request)) {
        const auto verified = jwt::verify(*token, keys.jwt, std::time(nullptr));
        const auto subject = jwt::stringClaim(verified.claims, "sub");
        if (verified.outcome == jwt::Outcome::Valid && !subject.empty()) {
            return "person " + subject;
        }
    }
    return "client " + clientKey(request.clientAddress);
}

http::Handler requireApiKey(const Keys& keys, http::Handler handler) {
    return [&keys, handler = std::move(handler)](const http::Request& request,
                                                 http::Response& response) {
        switch (checkApiKey(request, keys, std::time(nullptr))) {
        case ApiKeyCheck::Valid:
            handler(request, response);
            return;
        case ApiKeyCheck::Missing:
            replies::gatewayError(response, 401, "No API key found in request",
                                  "No `apikey` request header or url param was found.");
            return;
        case ApiKeyCheck::Invalid:
            replies::gatewayError(response, 401, "Invalid API key",
                                  "Double check your Supabase `anon` or `service_role` API key.");
            return;
        }
    };
}

http::Response dispatch(const http::Router& router, http::Request& request, Log& log) {
    http::Response response;
    if (refuseBody(request, response)) {
        return response;
    }
    const auto* handler = router.find(request);
    if (handler == nullptr) {
        if (underService(request.path)) {
            replyFailure(request, response, 404, "Not found");
        } else {
            replies::gatewayError(response, 404, "no Route matched with those values");
        }
        return response;
    }
    try {
        response.status = 200;
        (*handler)(request, response);
    } catch (const pg::ConnectionError& failure) {
        response = {};
        log.write("database unreachable", "database unreachable during " + described(request) +
                                              ": " + Log::escaped(failure.what()));
        replyFailure(request, response, 503, "Database client error");
    } catch (const std::exception& failure) {
        response = {};
        log.write("request failed",
                  described(request) + " failed: " + Log::escaped(failure.what()));
        replyFailure(request, response, 500, "Unexpected failure");
    } catch (...) {
        response = {};
        log.write("request failed", described(request) + " failed");
        replyFailure(request, response, 500, "Unexpected failure");
    }
    return response;
}

} // namespace vt::server
