#pragma once

#include "FunctionRelay.h"
#include "Keys.h"
#include "Router.h"

#include <string>
#include <vector>

namespace vt::server {

// A function served by its own worker process on a loopback port.
struct HostedFunction {
    std::string name;
    int port = 0;
    bool verifyJwt = true;
};

// Reads the functions file: a line "NAME PORT VERIFY_JWT" each (VERIFY_JWT
// true or false), as scripts/local-backend writes it from config.toml.
// Throws std::runtime_error naming the line that is wrong.
[[nodiscard]] std::vector<HostedFunction> loadHostedFunctions(const std::string& path);

// /functions/v1/<name>: what the platform does in front of a function. It
// checks the caller's JWT where the function asks for that, then hands the
// request to the function's worker with the caller's address.
class FunctionRoutes {
public:
    FunctionRoutes(const Keys& keys, std::vector<HostedFunction> functions,
                   const FunctionRelay& relay)
        : keys_(keys), functions_(std::move(functions)), relay_(relay) {}

    void install(http::Router& server);

private:
    void serve(const HostedFunction& function, const http::Request& request,
               http::Response& response) const;

    const Keys& keys_;
    const std::vector<HostedFunction> functions_;
    const FunctionRelay& relay_;
};

} // namespace vt::server
