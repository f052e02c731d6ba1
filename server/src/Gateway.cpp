#include "Gateway.h"

#include "HttpReplies.h"
#include "Identity.h"
#include "Pg.h"

#include <ctime>
#include <iostream>

namespace vt::server {

namespace {
bool underService(const std::string& path) {
    for (const char* prefix : {"/auth/v1/", "/rest/v1/", "/functions/v1/"}) {
        if (path.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

void replyFailure(const httplib::Request& request, httplib::Response& response, int status,
                  const std::string& message) {
    if (request.path.rfind("/rest/v1/", 0) == 0) {
        replies::restError(response, status, status == 503 ? "PGRST000" : "PGRST500", message);
    } else {
        replies::serviceError(response, status, "unexpected_failure", message);
    }
}
} // namespace

httplib::Server::Handler requireApiKey(const Keys& keys, httplib::Server::Handler handler) {
    return [&keys, handler = std::move(handler)](const auto& request, auto& response) {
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

void installGateway(httplib::Server& server) {
    server.set_error_handler([](const auto& request, auto& response) {
        if (response.body.empty() && response.status == 404) {
            if (underService(request.path)) {
                replyFailure(request, response, 404, "Not found");
            } else {
                replies::gatewayError(response, 404, "no Route matched with those values");
            }
        }
    });

    server.set_exception_handler([](const auto& request, auto& response, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const pg::ConnectionError& failure) {
            std::cerr << "vantoria-server: database unreachable during " << request.method << ' '
                      << request.path << ": " << failure.what() << '\n';
            replyFailure(request, response, 503, "Database client error");
        } catch (const std::exception& failure) {
            std::cerr << "vantoria-server: " << request.method << ' ' << request.path
                      << " failed: " << failure.what() << '\n';
            replyFailure(request, response, 500, "Unexpected failure");
        } catch (...) {
            replyFailure(request, response, 500, "Unexpected failure");
        }
    });
}

} // namespace vt::server
