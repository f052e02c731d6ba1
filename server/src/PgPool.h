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
// they came, so no request starves behind later ones. Every use is bounded:
// waiting for a connection and for the database together end `timeout`
// after acquire() with pg::Timeout. While the database does not answer (a
// use timed out and none has succeeded since), a caller that finds no
// connection free is refused at once instead of joining the queue, so that
// stalled requests hold no more threads than there are connections. At most
// maxWaiters callers queue; one more is refused at once (pg::Timeout).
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
    Pool(const Settings& settings, std::size_t size,
         std::chrono::milliseconds timeout = std::chrono::seconds(5), std::size_t maxWaiters = 100);

    [[nodiscard]] Lease acquire();

    // The server is stopping: every wait, for a connection or in one, ends
    // now with pg::Timeout.
    void close();

private:
    struct Waiter {
        std::condition_variable handedOver;
        std::unique_ptr<Connection> connection;
    };

    void giveBack(std::unique_ptr<Connection> connection);

    const std::chrono::milliseconds timeout_;
    const std::size_t maxWaiters_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::deque<Waiter*> waiters_; // oldest first
    bool stalled_ = false;
    std::atomic<bool> closing_ = false;
};

} // namespace vt::server::pg
