#pragma once

#include "Keys.h"

#include <httplib.h>

namespace vt::server {

// What the hosted API gateway does in front of every service: answer
// unknown routes, and turn an unexpected failure into a 500/503 without
// leaking its text.
void installGateway(httplib::Server& server);

// Runs the handler only for a request with a valid apikey header (a key of
// this project: role anon or service_role); refuses others with 401. Checked
// in the handler, once the body has been read, so that a refused request
// leaves a kept-alive connection usable.
[[nodiscard]] httplib::Server::Handler requireApiKey(const Keys& keys,
                                                     httplib::Server::Handler handler);

} // namespace vt::server
