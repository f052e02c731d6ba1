/*
 * Stores each request's durations as microsecond samples keyed by name, and reads nearest-rank
 * quantiles from them in milliseconds, alone or pooled.
 */
#include "Latencies.h"

#include <algorithm>
#include <cmath>

namespace vt::bench {

namespace {
// Takes the nearest rank on a sorted copy: rank = ceil(q·n), clamped to 1..n. With 10 samples,
// q=0.99 gives rank 10 (the largest) and q=0.5 gives rank 5; q=0 still picks the smallest. Empty
// input gives 0.
double quantile(std::vector<double> values, double q) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1] / 1000.0;
}
} // namespace

void Latencies::add(const std::string& request, Clock::duration took) {
    // Truncates to whole microseconds; the first sample for a name creates its entry.
    samples_[request].push_back(
        static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
}

void Latencies::merge(const Latencies& other) {
    for (const auto& [request, values] : other.samples_) {
        auto& mine = samples_[request];
        mine.insert(mine.end(), values.begin(), values.end());
    }
}

// Names come in the map's sorted order, not the app's request order.
std::vector<std::string> Latencies::requests() const {
    std::vector<std::string> names;
    for (const auto& entry : samples_) {
        names.push_back(entry.first);
    }
    return names;
}

double Latencies::quantileMs(const std::string& request, double q) const {
    const auto found = samples_.find(request);
    return found == samples_.end() ? 0 : quantile(found->second, q);
}

double Latencies::overallQuantileMs(double q) const {
    std::vector<double> all;
    for (const auto& entry : samples_) {
        all.insert(all.end(), entry.second.begin(), entry.second.end());
    }
    return quantile(std::move(all), q);
}

std::size_t Latencies::count() const {
    std::size_t total = 0;
    for (const auto& entry : samples_) {
        total += entry.second.size();
    }
    return total;
}

} // namespace vt::bench
