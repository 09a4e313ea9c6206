#pragma once

#include "services/printing/transports/printer_transport.h"

#include <QString>

namespace brevalo {

// Hands the printer's own command bytes to a CUPS queue untouched, as a raw job, and follows the
// job until the queue reports it printed. The queue returns no printer status.
class CupsRawTransport final : public PrinterTransport {
public:
    explicit CupsRawTransport(QString queue);

    // Checks that the queue exists, runs and accepts jobs.
    QCoro::Task<> open() override;
    QCoro::Task<> write(QByteArray bytes) override;
    QCoro::Task<std::optional<QByteArray>> query(QByteArray bytes, qsizetype expectedLength,
                                                 std::chrono::milliseconds timeout) override;
    QCoro::Task<> close() override;
    bool readsStatus() const override { return false; }

    const QString& queue() const { return m_queue; }

private:
    QString m_queue;
    bool m_open = false;
};

} // namespace brevalo
