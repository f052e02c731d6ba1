#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vt::server {

// The threads that run request handlers (which may wait on the database),
// away from the thread that serves the connections. Tasks come with the key
// of whom they serve (a person, a client), and keys are served in turn, each
// with at most `perKey` tasks running, so that one caller with many
// connections cannot take every thread and database connection from the
// others. The queue is bounded: when it is full a task is refused at once
// instead of piling up.
class WorkQueue {
public:
    WorkQueue(std::size_t threads, std::size_t maxQueued, std::size_t perKey = 4);
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;
    ~WorkQueue() { stop(); }

    // False when the queue is full or stopping; the task is then dropped.
    [[nodiscard]] bool submit(const std::string& key, std::function<void()> task);

    // Drops what has not started and waits for the running tasks.
    void stop();

private:
    struct Caller {
        std::deque<std::function<void()>> waiting;
        std::size_t running = 0;
    };

    void run();
    // The next task in turn, or nothing when every waiting caller is at its
    // share; sets key to whom it serves.
    bool takeNext(std::function<void()>& task, std::string& key);

    const std::size_t maxQueued_;
    const std::size_t perKey_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::unordered_map<std::string, Caller> callers_;
    std::list<std::string> turns_; // keys with waiting tasks, next in turn first
    std::size_t queued_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace vt::server
