#pragma once

#include <chrono>
#include <optional>

namespace brevalo {

// When a desk that crashed is started again, and when it is not: a crash loop (a damaged library, a
// display that is gone) must neither keep the computer busy nor fill the log. Each crash in a row
// waits twice as long as the one before; a desk that ran well for a while starts a new row; the
// fifth crash in a row is the last.
class RestartPolicy {
public:
    static constexpr int kMaxCrashesInARow = 5;
    static constexpr std::chrono::milliseconds kFirstDelay{std::chrono::seconds(1)};
    static constexpr std::chrono::milliseconds kLongestDelay{std::chrono::seconds(30)};
    // A desk that ran this long before its crash was sound: what went wrong is new.
    static constexpr std::chrono::milliseconds kRanWell{std::chrono::minutes(10)};

    // Counts a crash of a desk that ran for `ranFor`; how long to wait before starting it again,
    // or none when it must not be started again.
    std::optional<std::chrono::milliseconds> afterCrash(std::chrono::milliseconds ranFor);

    int crashesInARow() const { return m_crashesInARow; }

private:
    int m_crashesInARow = 0;
};

} // namespace brevalo
