#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vt::server {

// The threads that run request handlers (which may wait on the database),
// away from the thread that serves the connections. The queue is bounded:
// when it is full a request is refused at once instead of piling up.
class WorkQueue {
public:
    WorkQueue(std::size_t threads, std::size_t maxQueued);
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;
    ~WorkQueue() { stop(); }

    // False when the queue is full or stopping; the task is then dropped.
    [[nodiscard]] bool submit(std::function<void()> task);

    // Drops what has not started and waits for the running tasks.
    void stop();

private:
    void run();

    const std::size_t maxQueued_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace vt::server
