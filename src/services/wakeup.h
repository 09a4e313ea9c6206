#pragma once

#include <chrono>
#include <coroutine>
#include <optional>
#include <QObject>
#include <QTimer>

namespace brevalo {

// Suspends a coroutine until wake() is called, a signal given to wakeOn is emitted, or the time-out
// passes. The waiting task owns it. The coroutine is resumed from the event loop, never from inside
// the signal that woke it, so the sender's own handlers have finished before the coroutine looks at
// it again; and the resumption goes through an object of this Wakeup's, not through the sender as
// QCoro's signal awaiter does, so a sender deleted meanwhile (a dialog closed, a socket gone) cannot
// drop it.
class Wakeup {
public:
    explicit Wakeup(std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    // Wakes on `signal` of `sender`; the connection goes with this object.
    template <typename Sender, typename Signal> void wakeOn(const Sender* sender, Signal signal) {
        QObject::connect(sender, signal, &m_context, [this] { wake(); });
    }

    // The receiver for a connection whose handler does more before calling wake(): the connection
    // goes with this object.
    QObject* context() { return &m_context; }

    void wake() { finish(true); }
    bool isWoken() const { return m_finished && m_woken; }

    // The awaitable: `co_await wakeup.wait()` gives true when woken, false when the time ran out.
    // QCoro's await_transform copies an awaitable lvalue, so the wait goes through a pointer.
    struct Waiting {
        Wakeup* wakeup;
        bool await_ready() const noexcept { return wakeup->m_finished; }
        void await_suspend(std::coroutine_handle<> awaiting) { wakeup->suspend(awaiting); }
        bool await_resume() const noexcept { return wakeup->m_woken; }
    };
    Waiting wait() { return Waiting{this}; }

private:
    void suspend(std::coroutine_handle<> awaiting);
    void finish(bool woken);

    std::optional<std::chrono::milliseconds> m_timeout;
    QObject m_context;
    QTimer m_timer;
    std::coroutine_handle<> m_awaiting;
    bool m_finished = false;
    bool m_woken = false;
};

} // namespace brevalo
