/*
 * Sends printer command bytes to a CUPS queue as raw jobs. open checks the queue and only then
 * marks the transport open. write requires that flag and waits, through cupsCall, until the server
 * reports the job printed. query completes with no reply and sends nothing. close only clears the
 * flag.
 */
#include "services/printing/cups/cups_raw_transport.h"

#include "l10n/language.h"
#include "services/printing/cups/cups_call.h"
#include "services/printing/cups/cups_printing.h"
#include "services/printing/printing_log.h"

#include <stdexcept>

namespace brevalo {

CupsRawTransport::CupsRawTransport(QString queue) : m_queue(std::move(queue)) {}

QCoro::Task<> CupsRawTransport::open() {
    std::function<void()> check = [queue = m_queue.toStdString()] { cups::checkQueue(queue); };
    co_await cupsCall(std::move(check));
    // m_open is set only if the check did not throw, so a failed open leaves the transport closed.
    m_open = true;
}

QCoro::Task<> CupsRawTransport::write(QByteArray bytes) {
    // Writing before a successful open throws a logic_error with the catalogue's message.
    if (!m_open)
        throw std::logic_error(Language::texts().imprimanteNonOuverte().toStdString());
    std::function<void()> print = [queue = m_queue.toStdString(), bytes] {
        cups::printDocument(queue, cups::kRawFormat,
                            {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                             static_cast<std::size_t>(bytes.size())});
    };
    co_await cupsCall(std::move(print));
    // This is logged only once the server reported completion. A held job left cupsCall earlier as
    // PrintJobHeld.
    qCInfo(lcPrinting).noquote() << "Raw job of" << bytes.size() << "bytes printed by CUPS queue" << m_queue;
}

QCoro::Task<std::optional<QByteArray>> CupsRawTransport::query(QByteArray, qsizetype, std::chrono::milliseconds) {
    co_return std::nullopt;
}

QCoro::Task<> CupsRawTransport::close() {
    m_open = false;
    co_return;
}

} // namespace brevalo
