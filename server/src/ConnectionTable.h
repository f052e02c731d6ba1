#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace vt::server {

// The open connections, so that no one address can take them all: each
// address holds at most `perAddress`, all together at most `total`. A new
// connection that finds its address's share, or the whole table, full takes
// the place of the connection that has been idle longest (its own address's
// first); with none idle it is refused.
class ConnectionTable {
public:
    using Id = std::uint64_t;
    using Clock = std::chrono::steady_clock;
    // Asks a connection to close; called without the table's lock held.
    using Evict = std::function<void()>;

    ConnectionTable(std::size_t total, std::size_t perAddress)
        : total_(total), perAddress_(perAddress) {}

    // The new connection's id, or nothing when it is refused. It starts idle.
    [[nodiscard]] std::optional<Id> admit(const std::string& address, Evict evict,
                                          Clock::time_point now = Clock::now());
    // Idle: waiting for (the head of) a request; busy otherwise.
    void setIdle(Id id, bool idle, Clock::time_point now = Clock::now());
    void remove(Id id);

    // Connections counted against the limits (those being evicted are not).
    [[nodiscard]] std::size_t size() const;

private:
    struct Entry {
        std::string address;
        Evict evict;
        std::optional<Clock::time_point> idleSince;
        bool evicting = false;
    };

    // The idle connection of `address` (any when empty) idle longest.
    Entry* oldestIdle(const std::string& address);
    std::size_t countOf(const std::string& address) const;

    const std::size_t total_;
    const std::size_t perAddress_;
    mutable std::mutex mutex_;
    std::unordered_map<Id, Entry> entries_;
    std::unordered_map<std::string, std::size_t> perAddressCount_; // not evicting
    std::size_t counted_ = 0;
    Id next_ = 1;
};

} // namespace vt::server
