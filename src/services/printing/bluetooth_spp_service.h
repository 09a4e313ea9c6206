#pragma once

#include "services/platform_channel.h"

#include <chrono>
#include <optional>
#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>

namespace brevalo {

// Stateless caller of the native Bluetooth serial (SPP) service behind the channel
// "brevalo/star_bluetooth"; the serial link itself lives on the native side. Errors of the native
// side reach the caller unchanged.
class BluetoothSppService {
public:
    static const QString kChannelName;

    BluetoothSppService();

    // Paired devices, each a map of text to text ("name", "address", …), printer-like names first.
    QCoro::Task<QList<QMap<QString, QString>>> getPairedDevices() const;
    QCoro::Task<> connect(QString address) const;
    QCoro::Task<> sendBytes(QByteArray bytes) const;
    // The reply, or nothing when the native side gave none or an empty one. The time-out travels
    // in whole milliseconds, truncated.
    QCoro::Task<std::optional<QByteArray>> query(QByteArray bytes, qsizetype expectedLength,
                                                 std::chrono::duration<double, std::milli> timeout) const;
    QCoro::Task<> disconnect() const;
    QCoro::Task<> openBluetoothSettings() const;

    // Completes when the program may use Bluetooth. Only Android has the native service: everywhere
    // else it fails with the catalogue's Android-only message, before any channel call.
    static QCoro::Task<> ensurePermissions();

    // Whether a device's name looks like a receipt printer's (these come first in the list).
    static bool looksLikePrinter(const QString& deviceName);
    // The device list of a "getPairedDevices" reply: every element as a map of text to text (an
    // element that is not a map gives an empty one), printer-like names first, the native order kept
    // otherwise. Fails when the reply is not a list.
    static QList<QMap<QString, QString>> pairedDevicesFrom(const QVariant& reply);

private:
    PlatformChannel m_channel;
};

} // namespace brevalo
