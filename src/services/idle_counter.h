#pragma once

#include "services/clock.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace brevalo {

// Counts how long the desk has gone without a press, in steps of kStep on the clock, and says when
// the screensaver is due. A press or new orders reset the count (reset()); the screen's event filter
// sees the presses and calls it.
class IdleCounter {
public:
    static constexpr std::chrono::seconds kStep{15};

    struct Hooks {
        // The inactivity after which the screensaver is due; none while the screensaver is off.
        std::function<std::optional<std::chrono::minutes>()> screensaverDelay;
        // Called when screensaverDue() has changed.
        std::function<void()> changed;
    };

    IdleCounter(std::shared_ptr<Clock> clock, Hooks hooks);
    IdleCounter(const IdleCounter&) = delete;
    IdleCounter& operator=(const IdleCounter&) = delete;

    // Counts a step every kStep of the clock until stop().
    void start();
    void stop();

    // One step of idle time, as the clock's timer counts it. With the screensaver off the count
    // stands still and a screensaver shown goes.
    void countStep();
    // A press or new orders: no inactivity, no screensaver.
    void reset();

    std::chrono::seconds inactivity() const { return m_inactivity; }
    bool screensaverDue() const { return m_screensaverDue; }

private:
    void setScreensaverDue(bool due);

    std::shared_ptr<Clock> m_clock;
    Hooks m_hooks;
    std::unique_ptr<ClockTimer> m_timer;
    std::chrono::seconds m_inactivity{0};
    bool m_screensaverDue = false;
};

} // namespace brevalo
