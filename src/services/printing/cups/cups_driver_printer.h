#pragma once

#include "services/printing/driver_printer.h"

namespace brevalo {

// Prints the ticket image through a CUPS queue's own driver: a one-bit PNG that the queue's filters
// turn into what the printer needs, followed until the queue reports it printed.
class CupsDriverPrinter final : public DriverPrinter {
public:
    QCoro::Task<> printTicket(QString printerName, RenderedTicket ticket) const override;
    QCoro::Task<> check(QString printerName) const override;
};

} // namespace brevalo
