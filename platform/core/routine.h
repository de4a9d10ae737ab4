#pragma once
// Timed sequences as C++20 coroutines. A member function returning Routine is started with
// Component::startRoutine, runs at once up to its first wait, and is resumed by the runtime between
// frames once the wait is over:
//     co_await seconds(7);        // scaled game time
//     co_await realSeconds(5);    // real time, runs on at time scale 0
//     co_await nextFrame();
// Keep each co_await a statement of its own.
#include <coroutine>
#include <exception>
#include <utility>

namespace th {

struct RoutineWait {
    enum class Kind { None, Scaled, Real, NextFrame };
    Kind kind = Kind::None;
    double until = 0;
};

// Current times, supplied by the running runtime.
double routineScaledNow();
double routineRealNow();

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        // An ended routine waits for nothing, so the runtime's quick check of the wait also tells an end.
        void return_void() { wait.kind = RoutineWait::Kind::None; }
        void unhandled_exception() {
            error = std::current_exception();
            wait.kind = RoutineWait::Kind::None;
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_{};
};

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    // Field by field: copying the pair whole reads back, as one wide load, two narrower stores just made,
    // which stalls every resume.
    void await_suspend(Routine::Handle h) const noexcept {
        RoutineWait& w = h.promise().wait;
        w.kind = wait.kind;
        w.until = wait.until;
    }
    void await_resume() const noexcept {}
};

inline WaitAwaiter seconds(double s) { return {{RoutineWait::Kind::Scaled, routineScaledNow() + s}}; }
inline WaitAwaiter realSeconds(double s) { return {{RoutineWait::Kind::Real, routineRealNow() + s}}; }
inline WaitAwaiter nextFrame() { return {{RoutineWait::Kind::NextFrame, 0}}; }

}  // namespace th
