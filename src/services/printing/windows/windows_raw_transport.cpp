/*
 * Adapts RawDocument to the coroutine PrinterTransport interface, turning InstalledPrinterFailure
 * into the error InstalledPrinters::errorFor builds. open, write and close pass straight to the
 * document. query has no answer to give, since the spooler returns no status.
 */
#include "services/printing/windows/windows_raw_transport.h"

#include "services/printing/installed_printers.h"

namespace brevalo {

WindowsRawTransport::WindowsRawTransport(QString printerName)
    : m_printerName(printerName), m_document(printerName.toStdString()) {}

QCoro::Task<> WindowsRawTransport::open() {
    try {
        m_document.open();
    } catch (const InstalledPrinterFailure& failure) {
        throw InstalledPrinters::errorFor(failure);
    }
    co_return;
}

QCoro::Task<> WindowsRawTransport::write(QByteArray bytes) {
    try {
        // The QByteArray is passed as a view without copying; RawDocument::write makes its own
        // native copy.
        m_document.write({reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
    } catch (const InstalledPrinterFailure& failure) {
        throw InstalledPrinters::errorFor(failure);
    }
    co_return;
}

QCoro::Task<std::optional<QByteArray>> WindowsRawTransport::query(QByteArray, qsizetype, std::chrono::milliseconds) {
    // Always empty, which matches readsStatus returning false.
    co_return std::nullopt;
}

QCoro::Task<> WindowsRawTransport::close() {
    // The document ends the page and document only if it started them, and does nothing when
    // already closed.
    m_document.close();
    co_return;
}

} // namespace brevalo
