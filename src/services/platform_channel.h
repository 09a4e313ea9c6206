#pragma once

#include <functional>
#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace brevalo {

// A named channel to native code that lies outside this program (the Android Bluetooth serial
// service, for one). A call is a method name and a map of arguments; the reply is any value. Native
// code answers by registering a handler under the channel's name; a failure on its side is a
// PlatformException that reaches the caller unchanged.
class PlatformChannel {
public:
    using Handler = std::function<QCoro::Task<QVariant>(QString method, QVariantMap arguments)>;

    explicit PlatformChannel(QString name);

    const QString& name() const { return m_name; }

    // Calls `method` on whatever answers this channel; with no handler registered, fails with a
    // PlatformException whose code is "unimplemented".
    QCoro::Task<QVariant> invoke(QString method, QVariantMap arguments = {}) const;

    // Makes `handler` answer every call on the channel `name`, replacing any earlier one.
    static void registerHandler(const QString& name, Handler handler);
    static void unregisterHandler(const QString& name);

private:
    QString m_name;
};

} // namespace brevalo
