#pragma once

#include "Pg.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace vt::server::pg {

// A fixed set of connections shared by the request threads. A caller that
// finds none free waits its turn: connections go to waiters in the order
// they came, so no request starves behind later ones.
class Pool {
public:
    class Lease {
    public:
        Lease(Pool& pool, std::unique_ptr<Connection> connection)
            : pool_(&pool), connection_(std::move(connection)) {}
        Lease(Lease&&) = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease();

        Connection& operator*() const { return *connection_; }
        Connection* operator->() const { return connection_.get(); }

    private:
        Pool* pool_;
        std::unique_ptr<Connection> connection_;
    };

    // Opens all connections at once, so a wrong setting fails at start.
    Pool(const Settings& settings, std::size_t size);

    [[nodiscard]] Lease acquire();

private:
    struct Waiter {
        std::condition_variable handedOver;
        std::unique_ptr<Connection> connection;
    };

    void giveBack(std::unique_ptr<Connection> connection);

    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::deque<Waiter*> waiters_; // oldest first
};

} // namespace vt::server::pg
