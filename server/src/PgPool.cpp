#include "PgPool.h"

namespace vt::server::pg {

Pool::Lease::~Lease() {
    if (connection_) {
        pool_->giveBack(std::move(connection_));
    }
}

Pool::Pool(const Settings& settings, std::size_t size, std::chrono::milliseconds timeout,
           std::size_t maxWaiters)
    : timeout_(timeout), maxWaiters_(maxWaiters) {
    idle_.reserve(size);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (std::size_t i = 0; i < size; ++i) {
        idle_.push_back(std::make_unique<Connection>(settings, deadline));
        idle_.back()->setAbortFlag(&closing_);
    }
}

Pool::Lease Pool::acquire() {
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    std::unique_ptr<Connection> connection;
    {
        std::unique_lock lock(mutex_);
        if (closing_) {
            throw Timeout("the server is stopping");
        }
        if (!idle_.empty() && waiters_.empty()) {
            connection = std::move(idle_.back());
            idle_.pop_back();
        } else if (stalled_) {
            throw Timeout("the database is not answering");
        } else if (waiters_.size() >= maxWaiters_) {
            throw Timeout("too many requests wait for the database");
        } else {
            Waiter waiter;
            waiters_.push_back(&waiter);
            if (!waiter.handedOver.wait_until(
                    lock, deadline,
                    [this, &waiter] { return waiter.connection != nullptr || closing_; }) ||
                waiter.connection == nullptr) {
                std::erase(waiters_, &waiter);
                throw Timeout("no database connection became free in time");
            }
            connection = std::move(waiter.connection);
        }
    }
    connection->setDeadline(deadline);
    Lease lease(*this, std::move(connection));
    if (!lease->ensureConnected()) {
        throw ConnectionError("the database is not reachable");
    }
    return lease;
}

void Pool::close() {
    const std::lock_guard lock(mutex_);
    closing_ = true;
    for (Waiter* waiter : waiters_) {
        waiter->handedOver.notify_one();
    }
}

void Pool::giveBack(std::unique_ptr<Connection> connection) {
    // A connection left inside a transaction would leak it to the next user.
    connection->recover();
    const std::lock_guard lock(mutex_);
    stalled_ = connection->timedOut();
    if (waiters_.empty()) {
        idle_.push_back(std::move(connection));
        return;
    }
    Waiter* next = waiters_.front();
    waiters_.pop_front();
    next->connection = std::move(connection);
    next->handedOver.notify_one();
}

} // namespace vt::server::pg
