#pragma once

#include "FastRun.h"

#include "Keys.h"
#include "Mailbox.h"
#include "PgPool.h"

#include <string>

namespace vt::bench {

namespace pg = vt::server::pg;

// The same fast as GatewayFast, as the same SQL the server runs, sent
// straight over libpq through pools of the server's sizes: what the gateway
// costs on top is the difference.
class DirectFast {
public:
    // Sign-in mails go to `mailFolder`, written as the gateway writes them.
    DirectFast(pg::Pool& auth, pg::Pool& rest, const server::Keys& keys,
               const std::string& mailFolder)
        : auth_(auth), rest_(rest), keys_(keys), mailbox_(mailFolder) {}

    FastOutcome run(const std::string& email, Latencies& latencies);

private:
    pg::Pool& auth_;
    pg::Pool& rest_;
    const server::Keys& keys_;
    const server::Mailbox mailbox_;
};

} // namespace vt::bench
