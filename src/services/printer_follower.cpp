/*
 * Prints a ticket and, when the printer cannot be reached and its configuration allows following,
 * looks for the same device elsewhere, stores its new address and prints there. The free coroutine
 * follow takes everything by value, including a copy of the service and the shared finder, so a
 * print under way does not depend on the PrinterFollower that started it. storeMove writes the
 * found configuration only while the stored one is still the lost one.
 */
#include "services/printer_follower.h"

#include "models/printer_config_store.h"
#include "services/error_message.h"
#include "services/printing/printing_log.h"
#include "services/printing/transports/printer_transport.h"

#include <exception>
#include <utility>

namespace brevalo {
namespace {

// The staff may have set up another printer while this one was looked for: only the configuration
// that was lost is replaced.
void storeMove(const PrinterConfig& lost, const PrinterConfig& found) {
    // Compared with the whole lost configuration, so any edit the staff made meanwhile, not just a
    // new printer, keeps the move from being stored.
    if (PrinterConfigStore::load() != lost) {
        qCInfo(lcPrinting).noquote() << "Printer configuration changed meanwhile; the move of" << lost.name()
                                     << "to" << found.address() << "is not stored";
        return;
    }
    // A failed save is only logged: the caller still prints at the found address and is told of
    // the move.
    try {
        PrinterConfigStore::save(found);
    } catch (...) {
        qCWarning(lcPrinting).noquote() << "The move of" << lost.name() << "to" << found.address()
                                        << "is not stored:" << errorMessage(std::current_exception());
    }
}

QCoro::Task<std::optional<PrinterStatus>> follow(PrinterService printerService,
                                                 std::shared_ptr<MovedPrinterFinder> finder,
                                                 PrinterConfig config, QList<TicketLine> lines,
                                                 std::chrono::milliseconds scanInterval,
                                                 PrinterFollower::Moved moved, QString ticketName) {
    // co_await cannot appear inside a catch handler, so the error is kept here and the search runs
    // after the handler has ended.
    std::exception_ptr unreachable;
    try {
        co_return co_await printerService.printLines(config, lines, ticketName);
    } catch (const UnreachablePrinter&) {
        // Nothing was sent: the ticket may go to the same printer elsewhere.
        if (!MovedPrinterFinder::canFollow(config))
            throw;
        unreachable = std::current_exception();
    }
    QCoro::Task<std::optional<PrinterConfig>> search = finder->find(config, scanInterval);
    const std::optional<PrinterConfig> found = co_await std::move(search);
    // Not found: the original unreachable error of the old address is what the caller sees.
    if (!found)
        std::rethrow_exception(unreachable);
    // Stored before printing, so the move is kept even if the ticket then fails at the new
    // address.
    storeMove(config, *found);
    if (moved)
        moved(config, *found);
    // A failure here reaches the caller as it is; no second search follows.
    co_return co_await printerService.printLines(*found, lines, ticketName);
}

} // namespace

PrinterFollower::PrinterFollower(PrinterService printerService, std::shared_ptr<Clock> clock,
                                 MovedPrinterFinder::Sources sources)
    : m_printerService(std::move(printerService))
    , m_finder(std::make_shared<MovedPrinterFinder>(std::move(clock), std::move(sources))) {}

QCoro::Task<std::optional<PrinterStatus>> PrinterFollower::printLines(PrinterConfig config,
                                                                      QList<TicketLine> lines,
                                                                      std::chrono::milliseconds scanInterval,
                                                                      Moved moved, QString ticketName) const {
    return follow(m_printerService, m_finder, std::move(config), std::move(lines), scanInterval,
                  std::move(moved), std::move(ticketName));
}

} // namespace brevalo
