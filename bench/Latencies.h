#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace vt::bench {

using Clock = std::chrono::steady_clock;

// Request durations in microseconds, by request name.
class Latencies {
public:
    void add(const std::string& request, Clock::duration took);
    void merge(const Latencies& other);

    [[nodiscard]] std::vector<std::string> requests() const;
    // The q-quantile (0..1) of one request's durations, in milliseconds.
    [[nodiscard]] double quantileMs(const std::string& request, double q) const;
    // The same over every request together.
    [[nodiscard]] double overallQuantileMs(double q) const;
    [[nodiscard]] std::size_t count() const;

private:
    std::map<std::string, std::vector<double>> samples_;
};

// Times one call and records it under `request`.
template <typename Call> auto timed(Latencies& latencies, const std::string& request, Call&& call) {
    const auto start = Clock::now();
    auto result = call();
    latencies.add(request, Clock::now() - start);
    return result;
}

} // namespace vt::bench
