/*
 * Prints a benchmark run as Markdown. It writes one summary row per round, then for each round a
 * per-request table comparing gateway and direct p50 and p99, followed by each phase's first
 * failure, if any. Every figure comes from the rounds' PhaseResult latencies and counts.
 */
#include "Report.h"

#include "FastRun.h"

#include <iomanip>

namespace vt::bench {

namespace {
// Rows follow requestNames, the app's order. A request with no samples shows 0 ms, because
// quantileMs returns 0 for it.
void printRequestTable(std::ostream& out, const Round& round) {
    out << "\n### N = " << round.clients << "\n\n"
        << "| request | gateway p50 | gateway p99 | direct SQL p50 | direct SQL p99 | p50 ratio |\n"
        << "|---|---:|---:|---:|---:|---:|\n";
    const auto row = [&](const std::string& name, double gp50, double gp99, double dp50,
                         double dp99) {
        // The ratio is gateway p50 over direct p50: 3.00 ms against 1.50 ms prints 2.00×. It
        // prints 0 when direct has no figure.
        out << "| " << name << " | " << gp50 << " ms | " << gp99 << " ms | " << dp50 << " ms | "
            << dp99 << " ms | " << (dp50 > 0 ? gp50 / dp50 : 0) << "× |\n";
    };
    for (const char* name : requestNames) {
        row(name, round.gateway.latencies.quantileMs(name, 0.5),
            round.gateway.latencies.quantileMs(name, 0.99),
            round.direct.latencies.quantileMs(name, 0.5),
            round.direct.latencies.quantileMs(name, 0.99));
    }
    row("**all requests**", round.gateway.latencies.overallQuantileMs(0.5),
        round.gateway.latencies.overallQuantileMs(0.99),
        round.direct.latencies.overallQuantileMs(0.5),
        round.direct.latencies.overallQuantileMs(0.99));
}
} // namespace

void printReport(std::ostream& out, const std::vector<Round>& rounds) {
    // These stream settings persist, so the per-request tables printed after the summary also show
    // two decimals.
    out << std::fixed << std::setprecision(2);
    out << "| N | fasts | gateway fasts/s | direct SQL fasts/s | gateway p50 | gateway p99 | "
           "failures (gateway / direct) | lost vaults (gateway / direct) |\n"
        << "|---:|---:|---:|---:|---:|---:|---|---|\n";
    for (const auto& round : rounds) {
        // The fasts column shows the gateway count only.
        out << "| " << round.clients << " | " << round.gateway.fasts << " | "
            << round.gateway.fastsPerSecond() << " | " << round.direct.fastsPerSecond() << " | "
            << round.gateway.latencies.overallQuantileMs(0.5) << " ms | "
            << round.gateway.latencies.overallQuantileMs(0.99) << " ms | " << round.gateway.failures
            << " / " << round.direct.failures << " | " << round.gatewayLost << " / "
            << round.directLost << " |\n";
    }
    for (const auto& round : rounds) {
        printRequestTable(out, round);
        // The gateway's failure is printed before the direct one.
        for (const auto* phase : {&round.gateway, &round.direct}) {
            if (!phase->firstFailure.empty()) {
                out << "\nfirst failure: " << phase->firstFailure << "\n";
            }
        }
    }
}

} // namespace vt::bench
