/*
 * Gives the desk its real clock. SystemClock answers now() from the computer's local date and
 * time, and steady() from a QElapsedTimer started when the clock is built. every() returns a
 * SystemTimer that owns a repeating QTimer wired to the callback. Clock::system hands every caller
 * one shared instance, so all steady() readings count from the same origin.
 */
#include "services/clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace brevalo {
namespace {

class SystemTimer final : public ClockTimer {
public:
    // Starts at once: the first call comes one period after construction, and the QTimer is
    // destroyed with the handle, which ends the calls.
    SystemTimer(std::chrono::milliseconds period, std::function<void()> callback) {
        m_timer.setInterval(period);
        QObject::connect(&m_timer, &QTimer::timeout, std::move(callback));
        m_timer.start();
    }

private:
    QTimer m_timer;
};

class SystemClock final : public Clock {
public:
    SystemClock() { m_origin.start(); }

    QDateTime now() const override { return QDateTime::currentDateTime(); }
    std::chrono::milliseconds steady() const override {
        return std::chrono::milliseconds(m_origin.elapsed());
    }
    std::unique_ptr<ClockTimer> every(std::chrono::milliseconds period,
                                      std::function<void()> callback) override {
        return std::make_unique<SystemTimer>(period, std::move(callback));
    }

private:
    // QElapsedTimer reads the monotonic clock where the platform has one.
    QElapsedTimer m_origin;
};

} // namespace

std::shared_ptr<Clock> Clock::system() {
    // Built on the first call and kept for the program's life, so steady() values from different
    // callers can be compared.
    static const std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

} // namespace brevalo
