#pragma once

#include "Task.h"

#include <QString>

namespace vt {

// Lets a started task run on without anyone awaiting it. Its failure is never lost:
// it is logged under `what` (a short name of the work, never data).
template <typename T> void spawn(Task<T> task, const char* what = "background task");

void reportDetachedFailure(const char* what, const std::exception_ptr& error) noexcept;

template <typename T> void spawn(Task<T> task, const char* what) {
    task.onDone([task, what] {
        if (task.failed()) {
            try {
                task.result();
            } catch (...) {
                reportDetachedFailure(what, std::current_exception());
            }
        }
    });
}

} // namespace vt
