/*
 * Holds a screen-saver inhibition on the D-Bus session bus without ever blocking. Both hold() and
 * release() go through set(), which sends Inhibit or UnInhibit asynchronously. The cookie from an
 * Inhibit reply is stored in m_cookie when the reply arrives. A release sends that cookie back and
 * clears it at once. The destructor releases, so a granted hold is handed back with the object.
 */
#include "services/wake_lock.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QPointer>

// Every message here is at debug level, so a missing bus or service stays quiet unless this
// category is enabled.
Q_LOGGING_CATEGORY(lcWakeLock, "brevalo.wakelock")

namespace brevalo {
namespace {

QDBusMessage screenSaverCall(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), method);
}

} // namespace

WakeLock::WakeLock(QObject* parent)
    : QObject(parent) {}

WakeLock::~WakeLock() {
    release();
}

void WakeLock::hold() {
    set(true);
}

void WakeLock::release() {
    set(false);
}

void WakeLock::set(bool on) {
    // The desktop session's screen saver keeps the display awake while an inhibition is held.
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCDebug(lcWakeLock, "Wake lock unavailable: %s", qUtf8Printable(bus.lastError().message()));
        return;
    }
    QDBusMessage call;
    if (on) {
        // A cookie already granted means the inhibition is in place, so no second Inhibit is sent.
        if (m_cookie != 0)
            return;
        call = screenSaverCall(QStringLiteral("Inhibit"));
        // Inhibit takes an application name and a reason; its reply is the cookie that UnInhibit
        // needs.
        call << QStringLiteral("Brevalo") << QStringLiteral("Order desk open");
    } else {
        if (m_cookie == 0)
            return;
        call = screenSaverCall(QStringLiteral("UnInhibit"));
        call << m_cookie;
        // Cleared before the reply comes back, so isHeld() turns false at once and a repeated
        // release sends nothing.
        m_cookie = 0;
    }
    // The answer to a hold is dropped with this object; a release is seen through to its answer.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), on ? this : nullptr);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [self = QPointer<WakeLock>(this), on](QDBusPendingCallWatcher* w) {
                         if (w->isError())
                             qCDebug(lcWakeLock, "Wake lock unavailable: %s",
                                     qUtf8Printable(w->error().message()));
                         else if (on && self) {
                             QDBusPendingReply<uint> reply = *w;
                             self->m_cookie = reply.value();
                         }
                         // The watcher is still emitting finished here, so it is deleted later
                         // rather than now.
                         w->deleteLater();
                     });
}

} // namespace brevalo
