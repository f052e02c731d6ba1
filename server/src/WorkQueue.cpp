#include "WorkQueue.h"

namespace vt::server {

WorkQueue::WorkQueue(std::size_t threads, std::size_t maxQueued, std::size_t perKey)
    : maxQueued_(maxQueued), perKey_(perKey) {
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        threads_.emplace_back([this] { run(); });
    }
}

bool WorkQueue::submit(const std::string& key, std::function<void()> task) {
    {
        const std::lock_guard lock(mutex_);
        if (stopping_ || queued_ >= maxQueued_) {
            return false;
        }
        auto& caller = callers_[key];
        if (caller.waiting.empty()) {
            turns_.push_back(key);
        }
        caller.waiting.push_back(std::move(task));
        ++queued_;
    }
    wake_.notify_one();
    return true;
}

void WorkQueue::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& [key, caller] : callers_) {
            caller.waiting.clear();
        }
        turns_.clear();
        queued_ = 0;
    }
    wake_.notify_all();
    for (auto& thread : threads_) {
        if (thread.joinable()) {
            thread.join();
        }
    }
}

bool WorkQueue::takeNext(std::function<void()>& task, std::string& key) {
    for (auto turn = turns_.begin(); turn != turns_.end(); ++turn) {
        auto& caller = callers_[*turn];
        if (caller.running >= perKey_) {
            continue;
        }
        task = std::move(caller.waiting.front());
        caller.waiting.pop_front();
        ++caller.running;
        --queued_;
        key = *turn;
        // Served: to the back of the line, or out of it.
        if (caller.waiting.empty()) {
            turns_.erase(turn);
        } else {
            turns_.splice(turns_.end(), turns_, turn);
        }
        return true;
    }
    return false;
}

void WorkQueue::run() {
    for (;;) {
        std::function<void()> task;
        std::string key;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || takeNext(task, key); });
            if (stopping_) {
                return;
            }
        }
        task();
        task = nullptr;
        bool startsAnother = false;
        {
            const std::lock_guard lock(mutex_);
            auto found = callers_.find(key);
            --found->second.running;
            startsAnother = !found->second.waiting.empty();
            if (found->second.running == 0 && !startsAnother) {
                callers_.erase(found);
            }
        }
        // The caller was at its share: its next task may start now.
        if (startsAnother) {
            wake_.notify_one();
        }
    }
}

} // namespace vt::server
