/*
 * Calls the native Bluetooth serial service over one platform channel, naming each operation and
 * passing its arguments as a map of variants. getPairedDevices and connect first await
 * ensurePermissions, so off Android they fail before any channel call. sendBytes, query,
 * disconnect and openBluetoothSettings call the channel directly. The getPairedDevices reply is
 * reshaped by pairedDevicesFrom into plain text maps with printer-like names first.
 */
#include "services/printing/bluetooth_spp_service.h"

#include "l10n/desk_error.h"
#include "l10n/language.h"
#include "services/platform_exception.h"

#include <algorithm>
#include <QRegularExpression>
#include <QVariantList>
#include <stdexcept>

namespace brevalo {
namespace {

// One paired device as the rest of the program reads it: every key and value as text.
QMap<QString, QString> deviceFrom(const QVariant& element) {
    QMap<QString, QString> device;
    const int type = element.metaType().id();
    if (type != QMetaType::QVariantMap && type != QMetaType::QVariantHash)
        return device;
    const QVariantMap fields = element.toMap();
    for (auto field = fields.cbegin(); field != fields.cend(); ++field)
        device.insert(field.key(), field.value().isNull() ? QString() : field.value().toString());
    return device;
}

} // namespace

const QString BluetoothSppService::kChannelName = QStringLiteral("brevalo/star_bluetooth");

BluetoothSppService::BluetoothSppService()
    : m_channel(kChannelName) {}

QCoro::Task<> BluetoothSppService::ensurePermissions() {
#ifdef Q_OS_ANDROID
    // The native service asks for the Bluetooth permissions itself when it connects or lists devices.
    co_return;
#else
    throw DeskError(Language::texts().bluetoothAndroidUniquement());
    // This co_return makes the function a coroutine, so the exception is stored in the task and
    // surfaces only when the task is awaited, not at the call.
    co_return;
#endif
}

bool BluetoothSppService::looksLikePrinter(const QString& deviceName) {
    // The match is on the lowered name and needs only a substring. For example, "TSP143IIIBI"
    // becomes "tsp143iiibi", which contains "tsp", so it counts; "Pixel Buds" matches no word.
    static const QRegularExpression printerWords(QStringLiteral("star|tsp|tm-|epson|printer|pos|print"));
    return deviceName.toLower().contains(printerWords);
}

QList<QMap<QString, QString>> BluetoothSppService::pairedDevicesFrom(const QVariant& reply) {
    const int type = reply.metaType().id();
    // A QStringList is accepted too, but its elements are strings, so deviceFrom turns each one
    // into an empty map.
    if (type != QMetaType::QVariantList && type != QMetaType::QStringList)
        throw PlatformException(QStringLiteral("invalid-reply"),
                                QStringLiteral("getPairedDevices did not reply with a list"));
    QList<QMap<QString, QString>> devices;
    for (const QVariant& element : reply.toList())
        devices.append(deviceFrom(element));
    // The comparator puts a before b only when a is printer-like and b is not, and stable_sort
    // keeps the native order among equals. For example, [Buds, TSP100, Speaker, TM-m30] becomes
    // [TSP100, TM-m30, Buds, Speaker].
    std::stable_sort(devices.begin(), devices.end(), [](const auto& a, const auto& b) {
        return looksLikePrinter(a.value(QStringLiteral("name"))) &&
               !looksLikePrinter(b.value(QStringLiteral("name")));
    });
    return devices;
}

QCoro::Task<QList<QMap<QString, QString>>> BluetoothSppService::getPairedDevices() const {
    co_await ensurePermissions();
    const QVariant reply = co_await m_channel.invoke(QStringLiteral("getPairedDevices"));
    co_return pairedDevicesFrom(reply);
}

QCoro::Task<> BluetoothSppService::connect(QString address) const {
    co_await ensurePermissions();
    QVariantMap arguments;
    arguments.insert(QStringLiteral("address"), address);
    co_await m_channel.invoke(QStringLiteral("connect"), std::move(arguments));
}

QCoro::Task<> BluetoothSppService::sendBytes(QByteArray bytes) const {
    QVariantMap arguments;
    arguments.insert(QStringLiteral("bytes"), bytes);
    co_await m_channel.invoke(QStringLiteral("sendBytes"), std::move(arguments));
}

QCoro::Task<std::optional<QByteArray>>
BluetoothSppService::query(QByteArray bytes, qsizetype expectedLength,
                           std::chrono::duration<double, std::milli> timeout) const {
    QVariantMap arguments;
    arguments.insert(QStringLiteral("bytes"), bytes);
    // Both numbers are narrowed to int. The timeout loses its fraction, so 1500.7 ms is sent as
    // 1500.
    arguments.insert(QStringLiteral("expectedLength"), static_cast<int>(expectedLength));
    arguments.insert(QStringLiteral("timeoutMs"), static_cast<int>(timeout.count()));
    const QVariant reply = co_await m_channel.invoke(QStringLiteral("query"), std::move(arguments));
    // A null reply and an empty byte array both end as std::nullopt, so callers never see an empty
    // array.
    const QByteArray received = reply.isNull() ? QByteArray() : reply.toByteArray();
    if (received.isEmpty())
        co_return std::nullopt;
    co_return received;
}

QCoro::Task<> BluetoothSppService::disconnect() const {
    co_await m_channel.invoke(QStringLiteral("disconnect"));
}

QCoro::Task<> BluetoothSppService::openBluetoothSettings() const {
    co_await m_channel.invoke(QStringLiteral("openBluetoothSettings"));
}

} // namespace brevalo
