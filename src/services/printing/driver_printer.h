#pragma once

#include "services/printing/rendered_ticket.h"

#include <memory>
#include <QCoroTask>
#include <QString>

namespace brevalo {

// Prints a rendered ticket through a printer's own driver, for printers installed on this computer
// whose driver refuses raw printer commands. Failures carry a ready-to-show message.
class DriverPrinter {
public:
    virtual ~DriverPrinter() = default;

    // Completes once the system has taken the whole document (on CUPS: once the queue reports it
    // printed).
    virtual QCoro::Task<> printTicket(QString printerName, RenderedTicket ticket) const = 0;
    // Succeeds when the printer can be reached; prints nothing.
    virtual QCoro::Task<> check(QString printerName) const = 0;

    // The one driver printer of this platform (the Windows driver through GDI, or the CUPS queue's
    // driver), shared by every printer service.
    static std::shared_ptr<const DriverPrinter> platformDefault();

protected:
    DriverPrinter() = default;
    DriverPrinter(const DriverPrinter&) = default;
    DriverPrinter& operator=(const DriverPrinter&) = default;
};

} // namespace brevalo
