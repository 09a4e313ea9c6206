#pragma once

#include "services/clock.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <QDateTime>
#include <vector>

namespace brevalo {

// A clock that moves only when the test says so. Its periodic timers fire inside advance(), once
// for every period that ends within the step, in time order, with the clock showing that moment.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start)
        : m_wall(std::move(start)) {}

    QDateTime now() const override { return m_wall; }
    std::chrono::milliseconds steady() const override { return m_steady; }

    std::unique_ptr<ClockTimer> every(std::chrono::milliseconds period,
                                      std::function<void()> callback) override {
        auto entry = std::make_shared<Entry>(Entry{period, m_steady + period, std::move(callback)});
        m_timers.push_back(entry);
        return std::make_unique<Handle>(entry);
    }

    // Moves both the computer's time and the steady time forward.
    void advance(std::chrono::milliseconds step) {
        const std::chrono::milliseconds target = m_steady + step;
        while (true) {
            std::erase_if(m_timers, [](const std::weak_ptr<Entry>& timer) { return timer.expired(); });
            std::shared_ptr<Entry> next;
            for (const std::weak_ptr<Entry>& timer : m_timers) {
                const std::shared_ptr<Entry> entry = timer.lock();
                if (entry && entry->due <= target && (!next || entry->due < next->due))
                    next = entry;
            }
            if (!next)
                break;
            moveTo(next->due);
            next->due += next->period;
            // A copy: the callback may stop its own timer.
            const std::function<void()> callback = next->callback;
            callback();
        }
        moveTo(target);
    }

    // Sets the computer's clock alone, as the user or a time server would.
    void setWallTime(QDateTime wall) { m_wall = std::move(wall); }

    // Timers started and not yet stopped.
    int activeTimers() const {
        return static_cast<int>(
            std::count_if(m_timers.cbegin(), m_timers.cend(),
                          [](const std::weak_ptr<Entry>& timer) { return !timer.expired(); }));
    }

private:
    struct Entry {
        std::chrono::milliseconds period;
        std::chrono::milliseconds due;
        std::function<void()> callback;
    };

    class Handle final : public ClockTimer {
    public:
        explicit Handle(std::shared_ptr<Entry> entry)
            : m_entry(std::move(entry)) {}

    private:
        std::shared_ptr<Entry> m_entry;
    };

    void moveTo(std::chrono::milliseconds steady) {
        m_wall = m_wall.addMSecs((steady - m_steady).count());
        m_steady = steady;
    }

    QDateTime m_wall;
    std::chrono::milliseconds m_steady{0};
    // The handles own the timers: a stopped timer simply expires here.
    std::vector<std::weak_ptr<Entry>> m_timers;
};

} // namespace brevalo
