/*
 * Carries out printer work for PrinterService. Each public call wraps its work in a job, and
 * enqueue chains the jobs through a process-wide Wakeup so that each one starts only after the one
 * before it has ended. printJob and checkJob then either call the driver printer, or pick an
 * encoder, make a transport and run their work between overOpenLink's open and close. The status
 * query, the expected reply length and the decoding of the reply all follow the printer language.
 * The test-page and plain-text lines are built here too, as are the platform's default transport
 * and its list of connections.
 */
#include "services/printing/printer_service.h"

#include "l10n/desk_error.h"
#include "l10n/language.h"
#include "services/error_message.h"
#include "services/printing/bluetooth_spp_service.h"
#ifdef Q_OS_WIN
#include "services/printing/windows/windows_raw_transport.h"
#else
#include "services/printing/cups/cups_job_follower.h"
#include "services/printing/cups/cups_raw_transport.h"
#endif
#include "services/printing/encoders.h"
#include "services/printing/printing_log.h"
#include "services/printing/transports/bluetooth_transport.h"
#include "services/printing/transports/tcp_transport.h"
#include "services/ticket_renderer.h"
#include "services/wakeup.h"

#include <exception>
#include <QCoreApplication>
#include <QCoroTimer>
#include <QScopeGuard>
#include <stdexcept>

namespace brevalo {

// Starts empty, so the first job finds no previous Wakeup and runs at once.
std::shared_ptr<Wakeup> PrinterService::s_lastJob;

namespace {

// DLE EOT 1, DLE EOT 2, DLE EOT 4: printer status, off-line cause, roll paper sensor; one byte each.
const QByteArray kEscPosStatusQuery("\x10\x04\x01\x10\x04\x02\x10\x04\x04", 9);
// Three single-byte replies, one for each DLE EOT query above.
constexpr qsizetype kEscPosStatusLength = 3;
// ESC ACK SOH: Star automatic status, whose first byte announces its length.
const QByteArray kStarStatusQuery("\x1b\x06\x01", 3);
// No fixed count is given for the Star reply, whose length its own first byte announces.
constexpr qsizetype kStarStatusLength = 0;

// Shared encoder objects that encoderFor hands out by reference, so they must live for the whole
// program.
const EscPosEncoder kEscPosEncoder;
const StarGraphicEncoder kStarGraphicEncoder;

// Star graphic gets the Star encoder; every other language falls back to ESC/POS.
const TicketEncoder& encoderFor(PrinterLanguage language) {
    if (language == PrinterLanguage::starGraphic)
        return kStarGraphicEncoder;
    return kEscPosEncoder;
}

const QByteArray& statusQueryFor(PrinterLanguage language) {
    return language == PrinterLanguage::starGraphic ? kStarStatusQuery : kEscPosStatusQuery;
}

qsizetype statusLengthFor(PrinterLanguage language) {
    return language == PrinterLanguage::starGraphic ? kStarStatusLength : kEscPosStatusLength;
}

// Only an installed printer in driver mode bypasses the encoders and transports; an installed
// printer in raw mode still goes through a transport.
bool printsThroughDriver(const PrinterConfig& config) {
    return config.connection() == PrinterConnection::installed &&
           config.printMode() == InstalledPrintMode::driver;
}

std::optional<PrinterStatus> statusFrom(const TicketEncoder& encoder,
                                        const std::optional<QByteArray>& reply) {
    // An absent reply gives no status instead of a parse of nothing; otherwise the QByteArray's
    // bytes are viewed as unsigned bytes for the encoder.
    if (!reply)
        return std::nullopt;
    return encoder.parseStatus(
        {reinterpret_cast<const std::uint8_t*>(reply->constData()), static_cast<std::size_t>(reply->size())});
}

// Copies the encoded job into the QByteArray form that transports write.
QByteArray jobBytes(const std::vector<std::uint8_t>& encoded) {
    return QByteArray(reinterpret_cast<const char*>(encoded.data()), static_cast<qsizetype>(encoded.size()));
}

// The log's name for a printer: its summary, then its name in brackets.
QString describe(const PrinterConfig& config) {
    return QStringLiteral("%1 (%2)").arg(config.summary(), config.name());
}

// Releases the link after a successful open, whatever happened since. A link that reports a failure
// to close (a platform link may) is only logged: the job's own outcome stands.
QCoro::Task<> closeQuietly(PrinterTransport& transport, PrinterConfig config) {
    try {
        co_await transport.close();
    } catch (const std::exception& error) {
        qCWarning(lcPrinting).noquote()
            << "Closing the link to" << describe(config) << "failed:" << error.what();
    }
}

// Opens the link, runs `use` on it, and closes it again whatever `use` did; gives use's value or
// rethrows its error once the link is closed. A failed open has nothing to close: the transport
// cleans up its own attempt.
template <typename T>
QCoro::Task<T> overOpenLink(PrinterTransport& transport, PrinterConfig config,
                            std::function<QCoro::Task<T>(PrinterTransport&)> use) {
    co_await transport.open();
    // Stays empty when use throws; it is read only after failure has been checked, so *result is
    // set by then.
    std::optional<T> result;
    std::exception_ptr failure;
    try {
        result = co_await use(transport);
    } catch (...) {
        // The error is captured instead of propagating, so the close below still runs before it
        // leaves.
        failure = std::current_exception();
    }
    // The close comes before the rethrow, so a failed write still releases the link; a close error
    // is only logged and never replaces use's error.
    co_await closeQuietly(transport, config);
    if (failure)
        std::rethrow_exception(failure);
    co_return std::move(*result);
}

// Trims only the end, so leading spaces keep their indentation on the ticket: "  Total   " becomes
// "  Total".
QString withoutTrailingSpace(QString line) {
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    line.truncate(end);
    return line;
}

} // namespace

PrinterService::PrinterService(TransportFactory transportFactory,
                               std::shared_ptr<const DriverPrinter> driverPrinter, Pause pause)
    : m_dependencies{std::move(transportFactory), std::move(driverPrinter), std::move(pause)} {}

// Takes the job's place in the queue at once, starts the job when the one before it has ended,
// however that one ended, and hands the job's own value or error back.
template <typename T> QCoro::Task<T> PrinterService::enqueue(std::function<QCoro::Task<T>()> job) {
    // Installs this job's own Wakeup as the new tail before any await, so a job queued during the
    // wait below lines up behind this one; previous is the job just ahead.
    const std::shared_ptr<Wakeup> previous = std::exchange(s_lastJob, std::make_shared<Wakeup>());
    // mine is captured now, before s_lastJob can change. The guard wakes it when the coroutine
    // ends, normally or by exception, so a failing job still releases the next one.
    const auto done = qScopeGuard([mine = s_lastJob] { mine->wake(); });
    // The first job of the process has no previous job and starts at once.
    if (previous)
        co_await previous->wait();
    co_return co_await job();
}

QCoro::Task<std::optional<PrinterStatus>>
PrinterService::printLines(PrinterConfig config, QList<TicketLine> lines, QString ticketName) const {
    // The lambda copies the dependencies and moves the arguments into itself, so the job keeps
    // what it needs even when it runs later.
    return enqueue<std::optional<PrinterStatus>>(
        [dependencies = m_dependencies, config = std::move(config), lines = std::move(lines),
         ticketName = std::move(ticketName)] { return printJob(dependencies, config, lines, ticketName); });
}

QCoro::Task<std::optional<PrinterStatus>> PrinterService::printText(PrinterConfig config,
                                                                    QString text) const {
    // Goes through the same queue as any ticket; no ticket name is given, so the log calls it
    // "Job".
    return printLines(std::move(config), textLines(text));
}

QCoro::Task<std::optional<PrinterStatus>> PrinterService::printTestPage(PrinterConfig config) const {
    // The lines are built before config is moved into printLines, because testPageLines reads
    // config.
    QList<TicketLine> lines = testPageLines(config);
    return printLines(std::move(config), std::move(lines));
}

QCoro::Task<std::optional<PrinterStatus>> PrinterService::checkConnection(PrinterConfig config) const {
    return enqueue<std::optional<PrinterStatus>>(
        [dependencies = m_dependencies, config = std::move(config)] {
            return checkJob(dependencies, config);
        });
}

QCoro::Task<HeldJobState> PrinterService::heldJobState(HeldPrintJob job) const {
#ifdef Q_OS_WIN
    // The Windows layer leaves no job held: a job it follows has printed or failed when it returns.
    co_return HeldJobState{HeldJobState::Progress::endedUnprinted, job.hold, QString()};
#else
    co_return co_await CupsJobFollower::state(std::move(job));
#endif
}

// One print job: render, encode, open, write, read the status back, close.
QCoro::Task<std::optional<PrinterStatus>> PrinterService::printJob(Dependencies dependencies,
                                                                   PrinterConfig config,
                                                                   QList<TicketLine> lines,
                                                                   QString ticketName) {
    // Rendered first whatever the mode: the driver path and the encoders both take this image,
    // sized for the configured paper width.
    const RenderedTicket ticket = TicketRenderer::forPaper(config.paperMm()).render(lines);
    // The log's name for the job: "Ticket of order 12: job", for example, or just "Job" when no
    // ticket name was given.
    const QString job = ticketName.isEmpty() ? QStringLiteral("Job") : ticketName + QStringLiteral(": job");

    if (printsThroughDriver(config)) {
        // The driver is handed the image and nothing is read back, so the driver path gives no
        // status.
        co_await dependencies.driverPrinter->printTicket(config.address(), ticket);
        co_return std::nullopt;
    }

    const TicketEncoder& encoder = encoderFor(config.language());
    // Encoding happens before the transport is made or opened, so an encoding error never reaches
    // the printer.
    const QByteArray bytes = jobBytes(encoder.encode(ticket));
    // A fresh transport for each job. The unique_ptr keeps it alive through overOpenLink, whose
    // lambda captures by reference and finishes before this frame ends.
    const std::unique_ptr<PrinterTransport> transport = dependencies.transportFactory(config);
    std::optional<PrinterStatus> status;
    try {
        status = co_await overOpenLink<std::optional<PrinterStatus>>(
            *transport, config, [&](PrinterTransport& link) -> QCoro::Task<std::optional<PrinterStatus>> {
                co_await link.write(bytes);
                // A link that cannot read status ends the job right after the write, with no
                // status.
                if (!link.readsStatus())
                    co_return std::nullopt;
                const std::optional<QByteArray> reply =
                    co_await link.query(statusQueryFor(config.language()), statusLengthFor(config.language()),
                                        link.deliveryTimeout(bytes.size()));
                // Goes through the injected pause, so a test's own pause replaces the real timer.
                co_await dependencies.pause(kStatusPause);
                co_return statusFrom(encoder, reply);
            });
    } catch (...) {
        // Logs the failed job's byte count and image size in dots, then rethrows the same
        // exception unchanged so the caller can show its message.
        qCWarning(lcPrinting).noquote() << QStringLiteral("%1 of %2 bytes (%3 x %4 dots) to %5 failed: %6")
                                               .arg(job)
                                               .arg(bytes.size())
                                               .arg(ticket.width)
                                               .arg(ticket.height)
                                               .arg(describe(config), errorMessage(std::current_exception()));
        throw;
    }
    // Reached only on success; a link that gave no status is logged as "none".
    qCInfo(lcPrinting).noquote() << job << "of" << bytes.size() << "bytes sent to" << describe(config)
                                 << "status:" << (status ? status->description() : QStringLiteral("none"));
    co_return status;
}

// Reaches the printer and asks its status, printing nothing.
QCoro::Task<std::optional<PrinterStatus>> PrinterService::checkJob(Dependencies dependencies,
                                                                    PrinterConfig config) {
    // A driver-mode check asks the driver printer and gives no status, the same as a driver-mode
    // print.
    if (printsThroughDriver(config)) {
        co_await dependencies.driverPrinter->check(config.address());
        co_return std::nullopt;
    }

    const TicketEncoder& encoder = encoderFor(config.language());
    const std::unique_ptr<PrinterTransport> transport = dependencies.transportFactory(config);
    co_return co_await overOpenLink<std::optional<PrinterStatus>>(
        *transport, config, [&](PrinterTransport& link) -> QCoro::Task<std::optional<PrinterStatus>> {
            // Nothing is written: a link that cannot read status counts as reached once it has
            // opened, and gives no status.
            if (!link.readsStatus())
                co_return std::nullopt;
            // Waits the fixed kCheckTimeout and, unlike printJob, skips the status pause.
            const std::optional<QByteArray> reply = co_await link.query(
                statusQueryFor(config.language()), statusLengthFor(config.language()), kCheckTimeout);
            co_return statusFrom(encoder, reply);
        });
}

QList<TicketLine> PrinterService::textLines(const QString& text) {
    // Begins with a bold, double-size centred title and a rule. For example, "a \nb" gives four
    // lines: the title, the rule, "a" and "b". A trailing newline adds one empty line.
    QList<TicketLine> lines{TicketLine::single(QStringLiteral("Brevalo"), TicketAlign::center, true, 2.0),
                            TicketLine::ruleLine()};
    for (const QString& line : text.split(u'\n'))
        lines.append(TicketLine::single(withoutTrailingSpace(line)));
    return lines;
}

QList<TicketLine> PrinterService::testPageLines(const PrinterConfig& config, const QDateTime& now) {
    const TextCatalog& texts = Language::texts();
    const QString language =
        printsThroughDriver(config) ? texts.testPiloteWindows() : label(config.language());
    // Seventeen lines; the count stated in the header changes if a line is added or removed. The
    // date is day/month/year with 24-hour time.
    return {
        TicketLine::single(QStringLiteral("TEST"), TicketAlign::center, true, 2.0),
        TicketLine::single(config.name(), TicketAlign::center, true),
        TicketLine::ruleLine(),
        TicketLine::pair(QStringLiteral("Date"), now.toString(QStringLiteral("dd/MM/yyyy HH:mm"))),
        TicketLine::pair(QStringLiteral("Connexion"), label(config.connection())),
        TicketLine::pair(texts.testLangage(), language),
        TicketLine::pair(QStringLiteral("Papier"), QStringLiteral("%1 mm").arg(config.paperMm())),
        TicketLine::ruleLine(),
        TicketLine::single(texts.testTexteNormal()),
        TicketLine::single(texts.testTexteGras(), TicketAlign::left, true),
        TicketLine::single(texts.testDoubleTaille(), TicketAlign::left, false, 2.0),
        TicketLine::single(texts.testAccents()),
        TicketLine::single(texts.testCentre(), TicketAlign::center),
        TicketLine::single(texts.testAligneDroite(), TicketAlign::right),
        TicketLine::ruleLine(),
        TicketLine::single(texts.testTraitBordABord(), TicketAlign::center),
        TicketLine::single(texts.testImpressionOk(), TicketAlign::center, true),
    };
}

std::unique_ptr<PrinterTransport> PrinterService::defaultTransport(const PrinterConfig& config) {
    switch (config.connection()) {
    case PrinterConnection::network:
        // A network printer also passes its hardware address, along with the host, the port and
        // the fixed connect timeout.
        return std::make_unique<TcpTransport>(config.address(), config.port(), TcpTransport::kConnectTimeout,
                                              config.hardwareAddress());
    case PrinterConnection::bluetooth:
        return std::make_unique<BluetoothTransport>(config.address(), BluetoothSppService());
    case PrinterConnection::installed:
        // installed leaves the switch for the platform's raw print-queue transport, and so would
        // any value the switch does not name.
        break;
    }
#ifdef Q_OS_WIN
    return std::make_unique<WindowsRawTransport>(config.address());
#else
    return std::make_unique<CupsRawTransport>(config.address());
#endif
}

QList<PrinterConnection> PrinterService::availableConnections() {
#ifdef Q_OS_ANDROID
    // Android offers Bluetooth first and lists no installed printers.
    return {PrinterConnection::bluetooth, PrinterConnection::network};
#else
    // Bluetooth printers need the native serial service, which only the Android build has.
    return {PrinterConnection::installed, PrinterConnection::network};
#endif
}

QCoro::Task<> PrinterService::sleep(std::chrono::milliseconds duration) {
    // The default Pause: a QCoro timer sleep.
    co_await QCoro::sleepFor(duration);
}

} // namespace brevalo
