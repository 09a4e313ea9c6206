#pragma once

#include "models/printer_config.h"
#include "services/printing/held_print_job.h"
#include "services/printing/printer_status.h"
#include "services/printing/transports/printer_transport.h"
#include "services/printing/driver_printer.h"
#include "services/ticket_line.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

namespace brevalo {

class Wakeup;

// The one way the program prints or talks to its printer. Jobs of every PrinterService object of the
// process go through one queue and run strictly one at a time, in the order they were queued, so that
// an order ticket, a reprint and a test page never mix their bytes on the printer. A job's result is
// the printer's status, or nothing when none could be read; its failure (a message ready to show)
// reaches its own caller only, and never holds up the jobs queued behind it.
class PrinterService {
public:
    // Makes a fresh transport for one job.
    using TransportFactory = std::function<std::unique_ptr<PrinterTransport>(const PrinterConfig&)>;
    // Lets time pass without blocking the event loop.
    using Pause = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    // Waited after every status query of a print job, answered or not, before the link is closed.
    static constexpr std::chrono::milliseconds kStatusPause{300};
    // How long checkConnection waits for a status reply.
    static constexpr std::chrono::milliseconds kCheckTimeout{3000};

    // Every user of the service takes the defaults; tests put their own in.
    explicit PrinterService(
        TransportFactory transportFactory = &PrinterService::defaultTransport,
        std::shared_ptr<const DriverPrinter> driverPrinter = DriverPrinter::platformDefault(),
        Pause pause = &PrinterService::sleep);

    // Renders the lines for the configured paper, then prints them through the printer's driver (a
    // installed printer in driver mode, no status) or as the printer's own commands over a transport,
    // followed by a status query where the transport can read one back. `ticketName` says in the log
    // whose ticket the job is ("Ticket of order 12 (#XKBKNABJK)"), when it is an order's.
    QCoro::Task<std::optional<PrinterStatus>> printLines(PrinterConfig config, QList<TicketLine> lines,
                                                         QString ticketName = {}) const;
    // Prints a plain text under a "Brevalo" title (textLines).
    QCoro::Task<std::optional<PrinterStatus>> printText(PrinterConfig config, QString text) const;
    QCoro::Task<std::optional<PrinterStatus>> printTestPage(PrinterConfig config) const;
    // Reaches the printer and asks its status without printing; fails when it cannot be reached.
    QCoro::Task<std::optional<PrinterStatus>> checkConnection(PrinterConfig config) const;
    // Where a job that a print job left held in the computer's print queue (PrintJobHeld) stands now.
    // Asks the print server only, outside the job queue: the printer itself is not reached.
    QCoro::Task<HeldJobState> heldJobState(HeldPrintJob job) const;

    // The 17 lines of the test page, dated `now`.
    static QList<TicketLine> testPageLines(const PrinterConfig& config,
                                           const QDateTime& now = QDateTime::currentDateTime());
    // The lines printText prints: the title, a rule, then each line of the text without its
    // trailing white space.
    static QList<TicketLine> textLines(const QString& text);

    // The transport the configuration names: TCP for a network printer, the Bluetooth serial service
    // for a Bluetooth one, the system's print queue (the Windows spooler, or CUPS) for a printer
    // installed on this computer.
    static std::unique_ptr<PrinterTransport> defaultTransport(const PrinterConfig& config);
    // The connection kinds this platform can print through, in the order the wizard offers them.
    static QList<PrinterConnection> availableConnections();

    static QCoro::Task<> sleep(std::chrono::milliseconds duration);

private:
    // What a job needs from its service, copied into the job so that it may outlive the service.
    struct Dependencies {
        TransportFactory transportFactory;
        std::shared_ptr<const DriverPrinter> driverPrinter;
        Pause pause;
    };

    template <typename T> static QCoro::Task<T> enqueue(std::function<QCoro::Task<T>()> job);
    static QCoro::Task<std::optional<PrinterStatus>> printJob(Dependencies dependencies, PrinterConfig config,
                                                              QList<TicketLine> lines, QString ticketName);
    static QCoro::Task<std::optional<PrinterStatus>> checkJob(Dependencies dependencies,
                                                               PrinterConfig config);

    // Completion of the last job placed in the queue, shared by every service object of the process;
    // none before the first job.
    static std::shared_ptr<Wakeup> s_lastJob;

    Dependencies m_dependencies;
};

} // namespace brevalo
