/*
 * Runs one phase as one thread per client, each with its own runner and its own Latencies. After
 * its fasts are done, each thread folds its figures into one PhaseResult under a mutex.
 */
#include "Phase.h"

#include <mutex>
#include <thread>
#include <vector>

namespace vt::bench {

PhaseResult runPhase(int clients, int fastsPerClient, const std::function<FastRunner()>& makeRunner,
                     const std::function<std::string(int client, int fast)>& emailFor) {
    PhaseResult result;
    std::mutex mutex;
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int client = 0; client < clients; ++client) {
        // client is copied because the loop variable changes; everything else is shared by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, client] {
            auto run = makeRunner();
            Latencies mine;
            int failures = 0;
            std::string firstFailure;
            for (int fast = 0; fast < fastsPerClient; ++fast) {
                FastOutcome outcome;
                // An exception becomes a failed outcome, so a throw ends one fast rather than the
                // thread.
                try {
                    outcome = run(emailFor(client, fast), mine);
                } catch (const std::exception& error) {
                    outcome = {false, error.what()};
                }
                if (!outcome.ok) {
                    ++failures;
                    if (firstFailure.empty()) {
                        firstFailure = outcome.failure;
                    }
                }
            }
            // Locking once per thread, after the timed work, keeps the mutex out of the
            // measurements.
            const std::lock_guard lock(mutex);
            result.latencies.merge(mine);
            result.fasts += fastsPerClient;
            result.failures += failures;
            // The failure kept is from whichever thread locks first, not necessarily the earliest
            // in time.
            if (result.firstFailure.empty()) {
                result.firstFailure = firstFailure;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // The time spans thread start to the last join, so 8 clients × 10 fasts in 4 s give a
    // fastsPerSecond of 20.
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

} // namespace vt::bench
