/*
 * Adapts the native GDI printing calls to the coroutine DriverPrinter interface. Each body runs
 * its native call synchronously, with no suspension, and turns an InstalledPrinterFailure into the
 * error InstalledPrinters::errorFor builds.
 */
#include "services/printing/windows/windows_gdi_printer.h"

#include "services/printing/installed_printers.h"
#include "services/printing/printing_log.h"
#include "services/printing/windows/windows_printing.h"

namespace brevalo {

QCoro::Task<> WindowsGdiPrinter::printTicket(QString printerName, RenderedTicket ticket) const {
    try {
        const int pages = win::printThroughDriver(printerName.toStdString(), ticket);
        qCInfo(lcPrinting).noquote() << "Ticket of" << ticket.width << "x" << ticket.height << "dots drawn on"
                                     << pages << "page(s) by the driver of" << printerName;
    } catch (const InstalledPrinterFailure& failure) {
        // Only InstalledPrinterFailure is translated. Other exceptions, such as the
        // std::runtime_error from api() when a function is missing, pass through unchanged.
        throw InstalledPrinters::errorFor(failure);
    }
    co_return;
}

QCoro::Task<> WindowsGdiPrinter::check(QString printerName) const {
    try {
        win::checkPrinter(printerName.toStdString());
    } catch (const InstalledPrinterFailure& failure) {
        throw InstalledPrinters::errorFor(failure);
    }
    co_return;
}

} // namespace brevalo
