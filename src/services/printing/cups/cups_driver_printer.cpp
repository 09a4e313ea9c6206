/*
 * Turns a rendered ticket into a one-bit PNG and has a CUPS queue's driver print it. The queue
 * check and the submission run on a worker thread through offThread. Only InstalledPrinterFailure
 * is translated here, into InstalledPrinters::errorFor's error; any other exception, including a
 * cups::JobHeld, leaves the coroutine as it is.
 */
#include "services/printing/cups/cups_driver_printer.h"

#include "services/printing/cups/cups_printing.h"
#include "services/printing/installed_printers.h"
#include "services/printing/off_thread.h"
#include "services/printing/printing_log.h"
#include "services/printing/ticket_encoder.h"

#include <QBuffer>
#include <QImage>

namespace brevalo {
namespace {

// The ticket as a one-bit image (black where the printers' threshold makes a dot) at the printers'
// resolution of 8 dots per millimetre, so that the driver prints it at its true size.
QByteArray monochromePng(const RenderedTicket& ticket) {
    QImage image(ticket.width, ticket.height, QImage::Format_Mono);
    // Index 0 is white and index 1 is black, so a set bit in a packed row is a printed dot.
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // 8000 dots per metre is 8 per millimetre, about 203 dpi.
    image.setDotsPerMeterX(8000);
    image.setDotsPerMeterY(8000);
    const auto rowBytes = TicketEncoder::bytesPerRow(ticket.width);
    std::vector<std::uint8_t> row(rowBytes);
    for (int y = 0; y < ticket.height; ++y) {
        // The row is zeroed before each call so that packRow starts from an all-clear row.
        std::fill(row.begin(), row.end(), 0);
        TicketEncoder::packRow(ticket.rgba, ticket.width, y, row, 0);
        std::copy(row.begin(), row.end(), image.scanLine(y));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

QCoro::Task<> CupsDriverPrinter::printTicket(QString printerName, RenderedTicket ticket) const {
    const QByteArray png = monochromePng(ticket);
    try {
        // The queue name and the PNG are captured by value, so the worker thread owns its own
        // copies however long the call takes.
        std::function<void()> print = [queue = printerName.toStdString(), png] {
            cups::checkQueue(queue);
            cups::printDocument(queue, cups::kPngFormat,
                                {reinterpret_cast<const std::uint8_t*>(png.constData()),
                                 static_cast<std::size_t>(png.size())});
        };
        co_await offThread(std::move(print));
    } catch (const InstalledPrinterFailure& failure) {
        throw InstalledPrinters::errorFor(failure);
    }
    // This is reached only after printDocument returned, that is, after the server reported the
    // job completed.
    qCInfo(lcPrinting).noquote() << "Ticket of" << ticket.width << "x" << ticket.height
                                 << "dots printed through the driver of CUPS queue" << printerName;
}

QCoro::Task<> CupsDriverPrinter::check(QString printerName) const {
    try {
        // The lambda is named before the co_await, as offThread requires.
        std::function<void()> check = [queue = printerName.toStdString()] { cups::checkQueue(queue); };
        co_await offThread(std::move(check));
    } catch (const InstalledPrinterFailure& failure) {
        throw InstalledPrinters::errorFor(failure);
    }
}

} // namespace brevalo
