#pragma once

#include "Phase.h"

#include <ostream>
#include <vector>

namespace vt::bench {

struct Round {
    int clients = 0;
    PhaseResult gateway;
    PhaseResult direct;
    int gatewayLost = 0; // fasts run minus locked vaults found afterwards
    int directLost = 0;
};

// The figures as Markdown tables: per request p50/p99 through the gateway
// and direct, and per round fasts per second, failures and lost vaults.
void printReport(std::ostream& out, const std::vector<Round>& rounds);

} // namespace vt::bench
