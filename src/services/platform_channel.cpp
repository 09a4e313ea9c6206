/*
 * Routes calls on named channels to handlers kept in one process-wide table keyed by channel name.
 * A channel object holds only its name and looks its handler up at every invoke, so a handler
 * registered or replaced after the channel was made is still the one used. A call on a name with
 * no handler fails with an "unimplemented" PlatformException rather than waiting.
 */
#include "services/platform_channel.h"

#include "services/platform_exception.h"

#include <QHash>

namespace brevalo {
namespace {

// A function-local static is built on first use, so registering from another file's static
// initialisation cannot find the table unconstructed.
QHash<QString, PlatformChannel::Handler>& handlers() {
    static QHash<QString, PlatformChannel::Handler> registered;
    return registered;
}

} // namespace

PlatformChannel::PlatformChannel(QString name)
    : m_name(std::move(name)) {}

QCoro::Task<QVariant> PlatformChannel::invoke(QString method, QVariantMap arguments) const {
    // A copy: the handler may unregister itself, or be replaced, while the call runs.
    const Handler handler = handlers().value(m_name);
    if (!handler)
        throw PlatformException(
            QStringLiteral("unimplemented"),
            QStringLiteral("No implementation found for method %1 on channel %2").arg(method, m_name));
    // The handler's own exceptions pass through unchanged to whoever awaits invoke.
    co_return co_await handler(std::move(method), std::move(arguments));
}

void PlatformChannel::registerHandler(const QString& name, Handler handler) {
    handlers().insert(name, std::move(handler));
}

void PlatformChannel::unregisterHandler(const QString& name) {
    handlers().remove(name);
}

} // namespace brevalo
