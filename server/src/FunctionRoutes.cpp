#include "FunctionRoutes.h"

#include "FunctionProxy.h"
#include "HttpReplies.h"
#include "Jwt.h"

#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace vt::server {

std::vector<HostedFunction> loadHostedFunctions(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("cannot read the functions file " + path);
    }
    static const std::regex line(R"(([a-z0-9][a-z0-9_-]{0,62}) ([0-9]{1,5}) (true|false))");
    std::vector<HostedFunction> functions;
    std::string text;
    for (int number = 1; std::getline(file, text); ++number) {
        if (text.empty()) {
            continue;
        }
        std::smatch parts;
        const int port = std::regex_match(text, parts, line) ? std::stoi(parts[2]) : 0;
        if (port < 1 || port > 65535) {
            throw std::runtime_error(path + " line " + std::to_string(number) +
                                     ": expected NAME PORT true|false");
        }
        functions.push_back({parts[1], port, parts[3] == "true"});
    }
    return functions;
}

namespace {
constexpr const char* methods[] = {"GET", "POST", "PUT", "PATCH", "DELETE", "OPTIONS", "HEAD"};

// The JWT the platform checks: the bearer token, else the apikey header.
// True when it refused the request.
bool jwtRefused(const http::Request& request, const Keys& keys, http::Response& response) {
    std::string token;
    if (const auto bearer = replies::bearerToken(request)) {
        token = *bearer;
    } else if (request.hasHeader("Authorization")) {
        replies::serviceError(response, 401, "bad_jwt", "Invalid JWT");
        return true;
    } else if (request.hasHeader("apikey")) {
        token = request.header("apikey");
    } else {
        replies::serviceError(response, 401, "no_authorization", "Missing authorization header");
        return true;
    }
    // The publishable key stands for the anon role, as at the rest of the gateway.
    if (token == keys.publishable) {
        return false;
    }
    const auto verified = jwt::verify(token, keys.jwt, std::time(nullptr));
    if (verified.outcome == jwt::Outcome::Valid) {
        return false;
    }
    replies::serviceError(response, 401, "bad_jwt",
                          verified.outcome == jwt::Outcome::Expired ? "JWT expired"
                                                                    : "Invalid JWT");
    return true;
}
} // namespace

void FunctionRoutes::install(http::Router& server) {
    for (const auto& function : functions_) {
        for (const char* method : methods) {
            const auto handler = [this, &function](const auto& req, auto& res) {
                serve(function, req, res);
            };
            server.add(method, "/functions/v1/" + function.name, handler);
            server.add(method, "/functions/v1/" + function.name + "/*", handler);
        }
    }
    for (const char* method : methods) {
        server.add(method, "/functions/v1/*", [](const auto&, auto& res) {
            replies::serviceError(res, 404, "not_found", "Requested function was not found");
        });
    }
}

void FunctionRoutes::serve(const HostedFunction& function, const http::Request& request,
                           http::Response& response) const {
    if (function.verifyJwt && jwtRefused(request, keys_, response)) {
        return;
    }
    response = forwardToFunction(function.port, function.name, request, relay_);
}

} // namespace vt::server
