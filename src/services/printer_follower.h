#pragma once

#include "models/printer_config.h"
#include "services/clock.h"
#include "services/printing/discovery/moved_printer_finder.h"
#include "services/printing/printer_service.h"
#include "services/printing/printer_status.h"
#include "services/ticket_line.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <QCoroTask>
#include <QList>

namespace brevalo {

// Prints an order's ticket on the desk's printer and follows a network printer that moved: when one
// set up through the wizard no longer answers at its address (or another device answers there), it
// looks for the same device (MovedPrinterFinder); found, the stored configuration takes its new
// address and the ticket is printed there. Not found, the ticket fails as before, with the error of
// the old address.
class PrinterFollower {
public:
    // Told of the printer found at another address, before the ticket is printed there.
    using Moved = std::function<void(const PrinterConfig& lost, const PrinterConfig& found)>;

    PrinterFollower(PrinterService printerService, std::shared_ptr<Clock> clock,
                    MovedPrinterFinder::Sources sources = MovedPrinterFinder::Sources::system());

    // The printer's status after the ticket, as PrinterService::printLines gives it.
    // `scanInterval`: the shortest time between two scans for the printer; `ticketName` names the
    // ticket in the log (PrinterService::printLines). May outlive this object.
    QCoro::Task<std::optional<PrinterStatus>> printLines(PrinterConfig config, QList<TicketLine> lines,
                                                         std::chrono::milliseconds scanInterval, Moved moved,
                                                         QString ticketName = {}) const;

private:
    PrinterService m_printerService;
    // Shared with the prints under way, which may outlive this object.
    std::shared_ptr<MovedPrinterFinder> m_finder;
};

} // namespace brevalo
