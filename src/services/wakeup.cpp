/*
 * Resumes a suspended coroutine exactly once, either on wake() or when the optional single-shot
 * timer fires. finish() records which of the two happened first and posts the resumption through
 * m_context.
 */
#include "services/wakeup.h"

#include <QCoreApplication>

using namespace std::chrono_literals;

namespace brevalo {

Wakeup::Wakeup(std::optional<std::chrono::milliseconds> timeout)
    : m_timeout(timeout) {
    m_timer.setSingleShot(true);
    // Bound to m_context, so a timeout can no longer reach this object once it is destroyed.
    QObject::connect(&m_timer, &QTimer::timeout, &m_context, [this] { finish(false); });
}

void Wakeup::suspend(std::coroutine_handle<> awaiting) {
    m_awaiting = awaiting;
    if (m_timeout)
        m_timer.start(std::max(*m_timeout, 0ms));
}

void Wakeup::finish(bool woken) {
    // Only the first of wake and timeout counts; a later one changes nothing.
    if (m_finished)
        return;
    m_finished = true;
    m_woken = woken;
    m_timer.stop();
    const std::coroutine_handle<> awaiting = std::exchange(m_awaiting, nullptr);
    if (!awaiting)
        return;
    // Without an event loop there is no later turn to wait for.
    if (!QCoreApplication::instance()) {
        awaiting.resume();
        return;
    }
    QMetaObject::invokeMethod(
        &m_context, [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
}

} // namespace brevalo
