/*
 * Counts crashes in a row and spaces restarts with a doubling delay until the limit stops them.
 */
#include "services/restart_policy.h"

#include <algorithm>

namespace brevalo {

std::optional<std::chrono::milliseconds> RestartPolicy::afterCrash(std::chrono::milliseconds ranFor) {
    if (ranFor >= kRanWell)
        m_crashesInARow = 0;
    ++m_crashesInARow;
    if (m_crashesInARow >= kMaxCrashesInARow)
        return std::nullopt;
    // Crashes one to four wait 1, 2, 4 and 8 s; the fifth returns none before any delay.
    const std::chrono::milliseconds delay = kFirstDelay * (1 << (m_crashesInARow - 1));
    return std::min(delay, kLongestDelay);
}

} // namespace brevalo
