/*
 * Adds kStep to the inactivity on each clock tick while a screensaver delay is set. It reports the
 * due flag through the changed hook only when the flag really flips.
 */
#include "services/idle_counter.h"

namespace brevalo {

IdleCounter::IdleCounter(std::shared_ptr<Clock> clock, Hooks hooks)
    : m_clock(std::move(clock))
    , m_hooks(std::move(hooks)) {}

void IdleCounter::start() {
    m_timer = m_clock->every(kStep, [this] { countStep(); });
}

void IdleCounter::stop() {
    m_timer.reset();
}

void IdleCounter::countStep() {
    const std::optional<std::chrono::minutes> delay =
        m_hooks.screensaverDelay ? m_hooks.screensaverDelay() : std::nullopt;
    if (delay) {
        m_inactivity += kStep;
        // With a one-minute delay, the fourth 15-second step reaches 60 s and makes it due.
        setScreensaverDue(m_inactivity >= *delay);
    } else {
        setScreensaverDue(false);
    }
}

void IdleCounter::reset() {
    m_inactivity = std::chrono::seconds(0);
    setScreensaverDue(false);
}

void IdleCounter::setScreensaverDue(bool due) {
    if (due == m_screensaverDue)
        return;
    m_screensaverDue = due;
    if (m_hooks.changed)
        m_hooks.changed();
}

} // namespace brevalo
