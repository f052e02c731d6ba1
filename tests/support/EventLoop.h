#pragma once

#include "core/Task.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <stdexcept>

namespace vt::test {

// Runs queued work (task resumptions, replies) until nothing more is pending right now.
void settle();

// Spins the real event loop until `task` is done or `limit` passes; for tests that
// talk to real servers. Throws when the limit passes.
template <typename T>
T waitFor(const Task<T>& task, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    QDeadlineTimer deadline(limit);
    while (!task.isDone()) {
        if (deadline.hasExpired())
            throw std::runtime_error("task did not finish in time");
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return task.result();
}

// Runs the event loop until `task` is done, woken by the task itself as the app is
// (no polling), so a reply reaches the code in the order it would in the app.
// Throws when `limit` passes first.
template <typename T>
T runUntilDone(const Task<T>& task, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    if (!task.isDone()) {
        QEventLoop loop;
        QPointer<QEventLoop> guard(&loop);
        task.onDone([guard] {
            if (guard)
                guard->exit(0);
        });
        QTimer::singleShot(limit, &loop, [&loop] { loop.exit(1); });
        if (loop.exec() != 0 && !task.isDone())
            throw std::runtime_error("task did not finish in time");
    }
    return task.result();
}

// Outcome of a finished task without rethrowing, for QCOMPARE-friendly checks.
template <typename E, typename T> std::optional<E> failureOf(const Task<T>& task) {
    if (!task.isDone() || !task.failed())
        return std::nullopt;
    try {
        task.result();
    } catch (const E& e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace vt::test
