#pragma once

#include "FastRun.h"
#include "Latencies.h"

#include <functional>
#include <string>

namespace vt::bench {

struct PhaseResult {
    Latencies latencies;
    int fasts = 0;
    int failures = 0;
    std::string firstFailure;
    double seconds = 0;
    [[nodiscard]] double fastsPerSecond() const { return seconds > 0 ? fasts / seconds : 0; }
    // Adds another part of the same phase.
    void add(const PhaseResult& other) {
        latencies.merge(other.latencies);
        fasts += other.fasts;
        failures += other.failures;
        if (firstFailure.empty())
            firstFailure = other.firstFailure;
        seconds += other.seconds;
    }
};

// Runs `clients` threads at once; each makes its own runner (connection)
// and runs fastsPerClient fasts with addresses from emailFor(client, fast).
using FastRunner = std::function<FastOutcome(const std::string& email, Latencies& latencies)>;
PhaseResult runPhase(int clients, int fastsPerClient, const std::function<FastRunner()>& makeRunner,
                     const std::function<std::string(int client, int fast)>& emailFor);

} // namespace vt::bench
