#pragma once

#include "MainThread.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace vt {

template <typename T = void> class Task;
template <typename T = void> class Completer;

namespace detail {

// What a task ends with: nothing yet, a value, or an exception.
template <typename T> class TaskState {
public:
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    ~TaskState() {
        if (error_ && !observed_)
            reportUnobservedFailure(error_);
    }

    [[nodiscard]] bool done() const { return done_; }

    void succeed(Stored value) {
        if (done_)
            return;
        value_.emplace(std::move(value));
        finish();
    }

    void fail(std::exception_ptr error) {
        if (done_)
            return;
        error_ = std::move(error);
        finish();
    }

    // Resumption always goes through the event loop, never inline.
    void addWaiter(std::coroutine_handle<> waiter) {
        observed_ = true;
        waiters_.push_back(waiter);
    }

    void onDone(std::function<void()> callback) {
        observed_ = true;
        if (done_)
            postToMainThread(std::move(callback));
        else
            callbacks_.push_back(std::move(callback));
    }

    Stored result() {
        observed_ = true;
        if (error_)
            std::rethrow_exception(error_);
        return *value_;
    }

    [[nodiscard]] std::exception_ptr error() const { return error_; }
    void markObserved() { observed_ = true; }

private:
    void finish() {
        done_ = true;
        for (auto waiter : std::exchange(waiters_, {}))
            postToMainThread([waiter] { waiter.resume(); });
        for (auto& callback : std::exchange(callbacks_, {}))
            postToMainThread(std::move(callback));
    }

    bool done_ = false;
    bool observed_ = false;
    std::optional<Stored> value_;
    std::exception_ptr error_;
    std::vector<std::coroutine_handle<>> waiters_;
    std::vector<std::function<void()>> callbacks_;
};

template <typename T> struct PromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->fail(std::current_exception()); }
};

template <typename T> struct Promise : PromiseBase<T> {
    Task<T> get_return_object();
    void return_value(T value) { this->state->succeed(std::move(value)); }
};

template <> struct Promise<void> : PromiseBase<void> {
    Task<void> get_return_object();
    void return_void() { this->state->succeed({}); }
};

} // namespace detail

// A coroutine that starts at once and runs on the main thread. It can be awaited
// later, by any number of awaiters (copies share one result); an exception travels
// through co_await. A task that fails with nobody awaiting it reports the failure.
template <typename T> class Task {
public:
    using promise_type = detail::Promise<T>;
    using State = detail::TaskState<T>;

    explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}

    [[nodiscard]] bool isDone() const { return state_->done(); }
    [[nodiscard]] bool failed() const { return state_->done() && state_->error() != nullptr; }

    // Only once done: the value, or the exception rethrown.
    T result() const {
        if constexpr (std::is_void_v<T>)
            state_->result();
        else
            return state_->result();
    }

    // Runs `callback` on the main thread once the task is done.
    void onDone(std::function<void()> callback) const { state_->onDone(std::move(callback)); }

    auto operator co_await() const {
        struct Awaiter {
            std::shared_ptr<State> state;
            bool await_ready() const {
                if (state->done())
                    state->markObserved();
                return state->done();
            }
            void await_suspend(std::coroutine_handle<> waiter) { state->addWaiter(waiter); }
            T await_resume() {
                if constexpr (std::is_void_v<T>)
                    state->result();
                else
                    return state->result();
            }
        };
        return Awaiter{state_};
    }

private:
    std::shared_ptr<State> state_;
};

namespace detail {
template <typename T> Task<T> Promise<T>::get_return_object() {
    return Task<T>(this->state);
}
inline Task<void> Promise<void>::get_return_object() {
    return Task<void>(this->state);
}
} // namespace detail

// The producer side of a task that is finished by a callback rather than a coroutine
// (a timer, a network reply). Only the first resolve or fail counts.
template <typename T> class Completer {
public:
    using State = detail::TaskState<T>;

    [[nodiscard]] Task<T> task() const { return Task<T>(state_); }
    [[nodiscard]] bool isDone() const { return state_->done(); }

    template <typename... V> void resolve(V&&... value) {
        if constexpr (std::is_void_v<T>)
            state_->succeed({});
        else
            state_->succeed(T(std::forward<V>(value)...));
    }
    void fail(std::exception_ptr error) { state_->fail(std::move(error)); }

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Suspends until the event loop's next turn.
Task<void> nextTurn();

} // namespace vt
