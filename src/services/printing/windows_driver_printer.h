#pragma once

#include "services/printing/rendered_ticket.h"

#include <memory>
#include <QString>

namespace brevalo {

// Prints a rendered ticket through a printer's own driver, for printers installed on this computer
// whose driver refuses raw printer commands. Synchronous; failures carry a ready-to-show message.
class WindowsDriverPrinter {
public:
    virtual ~WindowsDriverPrinter() = default;

    virtual void printTicket(const QString& printerName, const RenderedTicket& ticket) const = 0;
    // Succeeds when the printer can be reached; prints nothing.
    virtual void check(const QString& printerName) const = 0;

    // The one driver printer of this platform, shared by every printer service.
    static std::shared_ptr<const WindowsDriverPrinter> platformDefault();

protected:
    WindowsDriverPrinter() = default;
    WindowsDriverPrinter(const WindowsDriverPrinter&) = default;
    WindowsDriverPrinter& operator=(const WindowsDriverPrinter&) = default;
};

} // namespace brevalo
