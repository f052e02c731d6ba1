#pragma once

#include "Router.h"
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The reply shapes of the hosted services that the stand-in speaks.
namespace vt::server::replies {

void json(http::Response& response, int status, const std::string& body);

// The auth service's and the edge functions' error form:
// {"code": status, "error_code": ..., "msg": ...}.
void serviceError(http::Response& response, int status, const std::string& errorCode,
                  const std::string& message);

// The REST gateway's error form: {"code", "details", "hint", "message"};
// empty details or hint become null.
void restError(http::Response& response, int status, const std::string& code,
               const std::string& message, const std::string& details = {},
               const std::string& hint = {});

// The API gateway's own refusals (missing or wrong apikey, no such route).
void gatewayError(http::Response& response, int status, const std::string& message,
                  const std::string& hint = {});

// The token after "Bearer " in Authorization, if that header has one.
[[nodiscard]] std::optional<std::string> bearerToken(const http::Request& request);

// The request body as a JSON value; discarded (null) when it is not JSON.
[[nodiscard]] nlohmann::json bodyJson(const http::Request& request);

} // namespace vt::server::replies
