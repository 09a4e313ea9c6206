#pragma once

#include "services/printing/transports/printer_transport.h"
#include "services/printing/windows/windows_printing.h"

#include <QString>

namespace brevalo {

// Hands the printer's own command bytes to the Windows spooler untouched, as a RAW document named
// "Brevalo - ticket". The spooler returns no printer status.
class WindowsRawTransport final : public PrinterTransport {
public:
    explicit WindowsRawTransport(QString printerName);

    QCoro::Task<> open() override;
    QCoro::Task<> write(QByteArray bytes) override;
    QCoro::Task<std::optional<QByteArray>> query(QByteArray bytes, qsizetype expectedLength,
                                                 std::chrono::milliseconds timeout) override;
    QCoro::Task<> close() override;
    bool readsStatus() const override { return false; }

private:
    QString m_printerName;
    win::RawDocument m_document;
};

} // namespace brevalo
