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
    // A unix socket's path holds at most 107 bytes.
    static const std::regex line(
        R"(([a-z0-9][a-z0-9_-]{0,62}) (/[A-Za-z0-9._/+-]{1,106}) (true|false))");
    std::vector<HostedFunction> functions;
    std::string text;
    for (int number = 1; std::getline(file, text); ++number) {
        if (text.empty()) {
            continue;
        }
        std::smatch parts;
        if (!std::regex_match(text, parts, line) ||
            parts[2].str().find("/../") != std::string::npos) {
            throw std::runtime_error(path + " line " + std::to_string(number) +
                                     ": expected NAME SOCKET_PATH true|false");
        }
        functions.push_back({parts[1], parts[2], parts[3] == "true"});
    }
    return functions;
}

namespace {
constexpr const char* methods[] = {"GET", "POST", "PUT", "PATCH", "DELETE", "OPTIONS", "HEAD"};

// The platform's own refusal, before any function runs.
bool refuse(http::Response& response, const char* message) {
    replies::json(response, 401, nlohmann::json{{"code", 401}, {"message", message}}.dump());
    return true;
}
} // namespace

bool jwtRefused(const http::Request& request, const Keys& keys, http::Response& response) {
    if (request.method == "OPTIONS") {
        return false;
    }
    if (!request.hasHeader("Authorization")) {
        return refuse(response, "Missing authorization header");
    }
    // The scheme exactly as the platform spells it; the apikey header, the
    // publishable key and tokens of other keys are no JWT of this project.
    const auto header = request.header("Authorization");
    constexpr std::string_view scheme = "Bearer ";
    if (!header.starts_with(scheme) ||
        jwt::verify(std::string_view(header).substr(scheme.size()), keys.jwt, std::time(nullptr))
                .outcome != jwt::Outcome::Valid) {
        return refuse(response, "Invalid JWT");
    }
    return false;
}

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
    response = forwardToFunction(function.socketPath, function.name, request);
}

} // namespace vt::server
