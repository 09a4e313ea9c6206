/*
 * Implements the Bluetooth transport by forwarding each operation to its serial service: open
 * connects to the stored address, write sends the bytes, query passes the request, expected length
 * and time-out through, and close disconnects.
 */
#include "services/printing/transports/bluetooth_transport.h"

namespace brevalo {

BluetoothTransport::BluetoothTransport(QString address, BluetoothSppService service)
    : m_address(std::move(address))
    , m_service(std::move(service)) {}

QCoro::Task<> BluetoothTransport::open() {
    co_await m_service.connect(m_address);
}

QCoro::Task<> BluetoothTransport::write(QByteArray bytes) {
    co_await m_service.sendBytes(std::move(bytes));
}

QCoro::Task<std::optional<QByteArray>> BluetoothTransport::query(QByteArray bytes, qsizetype expectedLength,
                                                                 std::chrono::milliseconds timeout) {
    // The service's reply, or its empty result, is handed back unchanged.
    co_return co_await m_service.query(std::move(bytes), expectedLength, timeout);
}

QCoro::Task<> BluetoothTransport::close() {
    co_await m_service.disconnect();
}

} // namespace brevalo
