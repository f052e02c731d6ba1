#pragma once

#include "Keys.h"
#include "Router.h"

#include <string>
#include <vector>

namespace vt::server {

// A function served by its own worker process on a unix socket, in a folder
// only this user may enter: nobody else can listen in the worker's place.
struct HostedFunction {
    std::string name;
    std::string socketPath;
    bool verifyJwt = true;
};

// Reads the functions file: a line "NAME SOCKET_PATH VERIFY_JWT" each
// (an absolute path; VERIFY_JWT true or false), as scripts/local-backend
// writes it from config.toml. Throws std::runtime_error naming the line that
// is wrong.
[[nodiscard]] std::vector<HostedFunction> loadHostedFunctions(const std::string& path);

// Whether a call to a function with verify_jwt passes the platform's check:
// "Authorization: Bearer <JWT>" signed with the project's secret, whatever
// the apikey says; OPTIONS always passes, for the function's CORS answer.
// Refusals get the platform's 401 body.
[[nodiscard]] bool jwtRefused(const http::Request& request, const Keys& keys,
                              http::Response& response);

// /functions/v1/<name>: what the platform does in front of a function. It
// checks the caller's JWT where the function asks for that, then hands the
// request to the function's worker with the caller's address.
class FunctionRoutes {
public:
    FunctionRoutes(const Keys& keys, std::vector<HostedFunction> functions)
        : keys_(keys), functions_(std::move(functions)) {}

    void install(http::Router& server);

private:
    void serve(const HostedFunction& function, const http::Request& request,
               http::Response& response) const;

    const Keys& keys_;
    const std::vector<HostedFunction> functions_;
};

} // namespace vt::server
