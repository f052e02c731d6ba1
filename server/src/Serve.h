#pragma once

#include "Config.h"

namespace vt::server {

// Runs the server until SIGTERM or SIGINT; returns the process exit code.
int serve(const ServerConfig& config);

} // namespace vt::server
