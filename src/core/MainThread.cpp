/*
 * Sends work to the main thread's event loop and describes failures for logs without their
 * payload.
 */
#include "MainThread.h"

#include "Task.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>

Q_LOGGING_CATEGORY(lcTasks, "vantoria.tasks")

namespace vt {

void postToMainThread(std::function<void()> work) {
    auto* app = QCoreApplication::instance();
    // Without an application object, the work never runs. A Completer that waits on it, as in
    // nextTurn, is never resolved.
    if (!app) {
        qCCritical(lcTasks, "No application object: work dropped");
        return;
    }
    // A queued call runs on a later loop turn, even when the caller is already on the main thread.
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

const char* describeFailure(const std::exception_ptr& error) noexcept {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

namespace detail {
void reportUnobservedFailure(const std::exception_ptr& error) noexcept {
    qCCritical(lcTasks, "A task failed and nobody awaited it: %s", describeFailure(error));
}
} // namespace detail

// The coroutine resumes only after the posted resolve has run. Its awaiter's resumption is then
// posted once more.
Task<void> nextTurn() {
    Completer<void> turn;
    postToMainThread([turn]() mutable { turn.resolve(); });
    co_await turn.task();
}

} // namespace vt
