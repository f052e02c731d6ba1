#pragma once

#include "BenchEnv.h"
#include "FastRun.h"

#include <httplib.h>

#include <string>

namespace vt::bench {

// One client of the gateway: a kept-alive HTTP connection that signs in
// through the mailbox and runs a whole fast with the app's requests.
class GatewayFast {
public:
    explicit GatewayFast(const BenchEnv& env);

    FastOutcome run(const std::string& email, Latencies& latencies);

private:
    httplib::Result post(const std::string& path, const std::string& body,
                         const std::string& token);

    httplib::Client client_;
    std::string anonKey_;
    std::string mailbox_;
};

} // namespace vt::bench
