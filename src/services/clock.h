#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <QDateTime>

namespace brevalo {

// A periodic call made by a Clock; it stops when this handle is destroyed.
class ClockTimer {
public:
    virtual ~ClockTimer() = default;
    ClockTimer(const ClockTimer&) = delete;
    ClockTimer& operator=(const ClockTimer&) = delete;

protected:
    ClockTimer() = default;
};

// Where the order desk reads the time and gets its periodic tick, so that tests can drive both.
class Clock {
public:
    virtual ~Clock() = default;

    // The computer's local date and time: the day when the shop gives none, and dates written in texts.
    virtual QDateTime now() const = 0;
    // Time from an arbitrary origin that setting the computer's clock does not move. Countdowns and
    // guard windows are measured on it: a clock set back an hour must not hold polling for an hour.
    virtual std::chrono::milliseconds steady() const = 0;
    // Calls `callback` once per `period` until the returned timer is destroyed.
    virtual std::unique_ptr<ClockTimer> every(std::chrono::milliseconds period,
                                              std::function<void()> callback) = 0;

    // The computer's clock, with timers of the event loop.
    static std::shared_ptr<Clock> system();
};

} // namespace brevalo
