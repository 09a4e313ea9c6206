#pragma once

#include "services/printing/driver_printer.h"

namespace brevalo {

// Draws the ticket through the Windows printer driver (GDI), one bit per dot, across the printable
// width and over as many pages as the driver's page height needs. Synchronous native calls.
class WindowsGdiPrinter final : public DriverPrinter {
public:
    QCoro::Task<> printTicket(QString printerName, RenderedTicket ticket) const override;
    QCoro::Task<> check(QString printerName) const override;
};

} // namespace brevalo
