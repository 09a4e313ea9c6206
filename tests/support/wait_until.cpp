/*
 * Polls the condition every 50 ms while letting events run, and gives false once the time limit
 * has passed.
 */
#include "support/wait_until.h"

#include <QDeadlineTimer>
#include <QTest>

namespace brevalo {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const QDeadlineTimer deadline(limit);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

} // namespace brevalo
