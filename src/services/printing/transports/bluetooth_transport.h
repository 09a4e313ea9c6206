#pragma once

#include "services/printing/bluetooth_spp_service.h"
#include "services/printing/transports/printer_transport.h"

#include <QString>

namespace brevalo {

// A Bluetooth serial printer reached through the native serial service: every operation is
// forwarded to it. On the desktop, open fails with the Android-only message.
class BluetoothTransport final : public PrinterTransport {
public:
    BluetoothTransport(QString address, BluetoothSppService service = BluetoothSppService());

    QCoro::Task<> open() override;
    QCoro::Task<> write(QByteArray bytes) override;
    QCoro::Task<std::optional<QByteArray>> query(QByteArray bytes, qsizetype expectedLength,
                                                 std::chrono::milliseconds timeout) override;
    QCoro::Task<> close() override;

    bool readsStatus() const override { return true; }

    const QString& address() const { return m_address; }

private:
    QString m_address;
    BluetoothSppService m_service;
};

} // namespace brevalo
