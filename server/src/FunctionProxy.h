#pragma once

#include "FunctionRelay.h"
#include "HttpMessage.h"

#include <string>

namespace vt::server {

// Hands a request to the worker of function `name` on 127.0.0.1:port and
// returns its reply. The worker gets the caller's address in
// X-Forwarded-For (whatever the caller sent there is dropped) and the relay
// secret; a worker that cannot be reached or answers too late becomes a 503
// or 504 in the functions' error form.
[[nodiscard]] http::Response forwardToFunction(int port, const std::string& name,
                                               const http::Request& request,
                                               const FunctionRelay& relay);

} // namespace vt::server
