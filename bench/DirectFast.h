#pragma once

#include "FastRun.h"

#include "Keys.h"
#include "PgPool.h"

#include <httplib.h>

#include <string>

namespace vt::bench {

namespace pg = vt::server::pg;

// The same fast as GatewayFast without the gateway: the sign-in straight at
// the auth service's own port, the rest as the same SQL the server runs, sent
// straight over libpq through a pool of the server's size: what the gateway
// costs on top is the difference.
class DirectFast {
public:
    DirectFast(int authPort, pg::Pool& rest, const server::Keys& keys, std::string mailbox)
        : auth_("127.0.0.1", authPort), rest_(rest), keys_(keys), mailbox_(std::move(mailbox)) {}

    FastOutcome run(const std::string& email, Latencies& latencies);

private:
    httplib::Client auth_;
    pg::Pool& rest_;
    const server::Keys& keys_;
    std::string mailbox_;
};

} // namespace vt::bench
