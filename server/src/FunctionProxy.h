#pragma once

#include "HttpMessage.h"

#include <string>

namespace vt::server {

// Hands a request to the worker of function `name` listening on the unix
// socket socketPath and returns its reply. The worker gets the caller's
// address in X-Forwarded-For (whatever the caller sent there is dropped)
// and no relay secret; a worker that cannot be reached or answers too late
// becomes a 503 or 504 in the functions' error form.
[[nodiscard]] http::Response forwardToFunction(const std::string& socketPath,
                                               const std::string& name,
                                               const http::Request& request);

} // namespace vt::server
