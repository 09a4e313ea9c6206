/*
 * Runs PrinterService, InstalledPrinters and the cups functions against a private CUPS server
 * (CupsServerProcess) whose raw queues point at a virtual printer (VirtualPrinterProcess) and
 * whose driver queues write into a temporary folder. The server, printer and folder are members,
 * so every test slot shares their queues. Office and TM-T20-Counter are made once in initTestCase,
 * and the data rows of some tests add more. QtTest runs the slots in the order they are declared.
 * That order matters: the listing test expects only the first two queues, and
 * checkOfAnUnusableQueueFails reuses the Stopped-driver and Rejecting-driver queues that the
 * earlier unusable-queue rows created.
 */
#include "l10n/language.h"
#include "services/printing/cups/cups_printing.h"
#include "services/printing/installed_printers.h"
#include "services/printing/printer_service.h"
#include "services/ticket_renderer.h"
#include "support/task_outcome.h"
#include "support_printer/cups_server_process.h"
#include "support_printer/ticket_comparison.h"
#include "support_printer/virtual_printer_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

// Needed so that QFETCH can take PrintHold and std::chrono::milliseconds from the data columns of
// the held-job test.
Q_DECLARE_METATYPE(brevalo::PrintHold)
Q_DECLARE_METATYPE(std::chrono::milliseconds)

namespace {

// In milliseconds, as the QTRY_*_WITH_TIMEOUT macros take it; it bounds how long a single job may
// take to end.
constexpr auto kJobWait = 60000;

// The queue name fills both name fields. For installed connections only the queue and the mode
// matter to these tests, and the 80 matches the TicketRenderer::forPaper(80) that the raw test
// compares against.
PrinterConfig installedPrinter(const QString& queue, InstalledPrintMode mode,
                               PrinterLanguage language = PrinterLanguage::escPos) {
    return PrinterConfig(PrinterConnection::installed, queue, queue, 9100, language, 80, mode);
}

QList<TicketLine> sampleLines() {
    // A centred bold double-size title, a rule, a pair and a plain line, with non-ASCII characters
    // (×, €). The same lines are printed and rendered as the expected ticket, so a raw job is
    // compared like with like.
    return {TicketLine::single(QStringLiteral("Commande 1042"), TicketAlign::center, true, 2.0), TicketLine::ruleLine(),
            TicketLine::pair(QStringLiteral("2 × Croissant"), QStringLiteral("3,20 €")),
            TicketLine::single(QStringLiteral("Sans gluten, merci !"))};
}

QString lpstat(CupsServerProcess& cups, const QStringList& arguments) {
    // If the admin call fails, its result is ignored and whatever it left in output is returned,
    // so an empty string can mean either an empty queue or a failed lpstat.
    QString output;
    cups.admin(QStringLiteral("lpstat"), arguments, &output);
    return output;
}

// Plays one of the test printer's troubles (see tests/support_printer/test_printer_backend).
bool setTrouble(const QTemporaryDir& printer, const QString& trouble, bool on) {
    QFile flag(QDir(printer.path()).filePath(trouble));
    // The trouble is on while a file of that name exists in the printer's folder. Removing a flag
    // that is absent returns false.
    return on ? flag.open(QIODevice::WriteOnly) : flag.remove();
}

} // namespace

// The printers installed on this computer, reached through a private CUPS server: the list, raw jobs
// carrying the printer's own commands, jobs drawn by a queue's driver, and the queue states that
// keep a ticket from being printed.
class CupsPrintingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // English, so that every expected message below is compared as English text.
        Language::apply(QStringLiteral("en"));
        // The printer must be running before addRawQueue, which needs its port.
        QVERIFY2(m_printer.start(), qPrintable(m_printer.errorString()));
        QVERIFY2(m_cups.start(), qPrintable(m_cups.errorString()));
        QVERIFY2(m_cups.addDriverQueue(QStringLiteral("Office"), m_output.filePath(QStringLiteral("office.pcl"))),
                 qPrintable(m_cups.errorString()));
        QVERIFY2(m_cups.addRawQueue(QStringLiteral("TM-T20-Counter"), m_printer.port()), qPrintable(m_cups.errorString()));
        QVERIFY2(m_cups.setDefault(QStringLiteral("Office")), qPrintable(m_cups.errorString()));
    }

    // Exactly two entries are expected, so this must run before any data row adds a queue. The
    // receipt printer is ranked first even though Office is the default.
    void listRanksReceiptPrintersFirstAndMarksTheDefault() {
        const QList<InstalledPrinterEntry> printers = InstalledPrinters::list();
        QCOMPARE(printers.size(), 2);
        QCOMPARE(printers[0].name, QStringLiteral("TM-T20-Counter"));
        QVERIFY(printers[0].looksLikeReceiptPrinter);
        QVERIFY(!printers[0].isDefault);
        QCOMPARE(printers[0].portName, QStringLiteral("socket://127.0.0.1:%1").arg(m_printer.port()));
        QCOMPARE(printers[1].name, QStringLiteral("Office"));
        QVERIFY(printers[1].isDefault);
        QVERIFY(!printers[1].looksLikeReceiptPrinter);
        QCOMPARE(printers[1].subtitle, QStringLiteral("Default · %1 · %2").arg(printers[1].driverName, printers[1].portName));
        QVERIFY2(printers[1].driverName.contains(QStringLiteral("PCL")), qPrintable(printers[1].driverName));
    }

    void rawJobReachesThePrinterUntouched_data() {
        QTest::addColumn<PrinterLanguage>("language");
        QTest::newRow("ESC/POS") << PrinterLanguage::escPos;
        QTest::newRow("Star graphic") << PrinterLanguage::starGraphic;
    }
    void rawJobReachesThePrinterUntouched() {
        QFETCH(PrinterLanguage, language);
        // The count before printing lets waitForJobs wait for exactly one more job, and makes
        // last() the file of this print.
        const qsizetype before = m_printer.jobFiles().size();
        const auto outcome = follow(PrinterService().printLines(
            installedPrinter(QStringLiteral("TM-T20-Counter"), InstalledPrintMode::raw, language), sampleLines()));
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, kJobWait);
        QVERIFY2(!outcome->error, qPrintable(outcome->error.value_or(QString())));
        QVERIFY(!*outcome->value); // the spooler gives no printer status
        QVERIFY(m_printer.waitForJobs(static_cast<int>(before) + 1));
        const RenderedTicket ticket = TicketRenderer::forPaper(80).render(sampleLines());
        // An empty difference means the bytes the printer received match the ticket rendered from
        // the same lines.
        QCOMPARE(differenceFromTicket(m_printer.jobFiles().last(), ticket), QString());
    }

    // The queue's driver (a PCL laser driver here) turns the ticket image into its own language,
    // and the job is followed until the queue reports it printed.
    void driverJobIsPrintedByTheQueue() {
        const QString output = m_output.filePath(QStringLiteral("office.pcl"));
        // Without this, an office.pcl file left over from an earlier run could pass the check
        // below.
        QFile::remove(output);
        const PrinterConfig office = installedPrinter(QStringLiteral("Office"), InstalledPrintMode::driver);
        // failureOf yields "<no error>" when the check succeeds.
        QCOMPARE(failureOf(PrinterService().checkConnection(office)), QStringLiteral("<no error>"));
        const auto outcome = follow(PrinterService().printLines(office, sampleLines()));
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, kJobWait);
        QVERIFY2(!outcome->error, qPrintable(outcome->error.value_or(QString())));
        QFile printed(output);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        // The first two bytes must be ESC followed by 'E'.
        QVERIFY2(printed.read(2) == QByteArray("\x1b" "E"), "the driver's output does not start with a PCL reset");
        // lpstat -W completed lists the queue's finished jobs by ids of the form Office-N, so the
        // job ended as completed rather than only being sent.
        QVERIFY(lpstat(m_cups, {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"),
                                QStringLiteral("Office")})
                    .contains(QStringLiteral("Office-")));
    }

    // Each way a queue can keep a ticket from being printed ends the job with its message, never as
    // a ticket printed.
    void unusableQueuesFailWithTheirMessage_data() {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("setUp");
        QTest::addColumn<InstalledPrintMode>("mode");
        QTest::addColumn<QString>("message");
        // Only two outcomes are expected: a stopped queue reads like an unknown one (not found),
        // while a rejecting queue or a held job reads as a failed send.
        const QString notFound = QStringLiteral("Installed printer \"%1\" not found or not reachable.");
        const QString sendFailed = QStringLiteral("Sending to the print queue failed (\"%1\").");
        for (const InstalledPrintMode mode : {InstalledPrintMode::raw, InstalledPrintMode::driver}) {
            const char* modeName = mode == InstalledPrintMode::raw ? "raw" : "driver";
            // An empty program means no queue is created, so Nowhere stays unknown to the server.
            QTest::addRow("unknown queue, %s", modeName) << "Nowhere" << QString() << QStringList{} << mode
                                                         << notFound.arg(QStringLiteral("Nowhere"));
            QTest::addRow("stopped queue, %s", modeName)
                << QStringLiteral("Stopped-%1").arg(QLatin1String(modeName)) << "cupsdisable" << QStringList{} << mode
                << notFound.arg(QStringLiteral("Stopped-%1").arg(QLatin1String(modeName)));
            QTest::addRow("rejecting queue, %s", modeName)
                << QStringLiteral("Rejecting-%1").arg(QLatin1String(modeName)) << "cupsreject" << QStringList{}
                << mode << sendFailed.arg(QStringLiteral("Rejecting-%1").arg(QLatin1String(modeName)));
            QTest::addRow("job held, %s", modeName)
                << QStringLiteral("Holding-%1").arg(QLatin1String(modeName)) << "lpadmin"
                << QStringList{QStringLiteral("-o"), QStringLiteral("job-hold-until-default=indefinite")} << mode
                << sendFailed.arg(QStringLiteral("Holding-%1").arg(QLatin1String(modeName)));
        }
        // (A raw queue's file device is written by the server itself, which reports a job to a folder
        // that does not exist as completed: only a driver queue's filters fail there.)
        QTest::newRow("job aborted, driver")
            << "Failing" << "lpadmin"
            << QStringList{QStringLiteral("-o"), QStringLiteral("printer-error-policy=abort-job"), QStringLiteral("-v"),
                           QStringLiteral("file:///nonexistent/folder/out")}
            << InstalledPrintMode::driver << sendFailed.arg(QStringLiteral("Failing"));
    }
    // For example, the row "job held, raw" creates Holding-raw on the virtual printer and then
    // runs lpadmin -p Holding-raw -o job-hold-until-default=indefinite.
    void unusableQueuesFailWithTheirMessage() {
        QFETCH(QString, queue);
        QFETCH(QString, program);
        QFETCH(QStringList, setUp);
        QFETCH(InstalledPrintMode, mode);
        QFETCH(QString, message);
        if (!program.isEmpty()) {
            QVERIFY2(mode == InstalledPrintMode::raw ? m_cups.addRawQueue(queue, m_printer.port())
                                                   : m_cups.addDriverQueue(queue, m_output.filePath(queue)),
                     qPrintable(m_cups.errorString()));
            // lpadmin takes -p and the queue before its options, while cupsdisable and cupsreject
            // take the queue after them.
            const QStringList arguments = program == u"lpadmin" ? QStringList{QStringLiteral("-p"), queue} + setUp
                                                                : setUp + QStringList{queue};
            QVERIFY2(m_cups.admin(program, arguments), qPrintable(m_cups.errorString()));
        }
        // Counted before printing so the last check shows that nothing reached the virtual
        // printer. For driver rows the job would not go there in any case.
        const qsizetype printed = m_printer.jobFiles().size();
        const auto outcome = follow(PrinterService().printLines(installedPrinter(queue, mode), sampleLines()));
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, kJobWait);
        // The "<printed>" fallback makes a job that unexpectedly succeeded show up in the
        // comparison instead of passing as an empty error.
        QCOMPARE(outcome->error.value_or(QStringLiteral("<printed>")), message);
        // Nothing is left in the queue to come out later as a second ticket.
        QCOMPARE(lpstat(m_cups, {QStringLiteral("-o"), queue}), QString());
        QCOMPARE(m_printer.jobFiles().size(), printed);
    }

    // A job the printer keeps, out of paper or without a word past the time allowed, is left in the
    // queue, where it comes out once the printer is ready, and followed there by its id.
    void jobThePrinterKeepsIsLeftQueuedAndFollowed_data() {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<std::chrono::milliseconds>("wait");
        QTest::addColumn<PrintHold>("hold");
        // The out-of-paper row waits the library's own completion time. The slow row waits only 2
        // s, so printDocument stops waiting while the slow printer still holds the job.
        QTest::newRow("out of paper")
            << "no-paper" << std::chrono::milliseconds(cups::kJobCompletionWait) << PrintHold::paperOut;
        QTest::newRow("not printed in time")
            << "slow" << std::chrono::milliseconds(2s) << PrintHold::notPrintedYet;
    }
    void jobThePrinterKeepsIsLeftQueuedAndFollowed() {
        QFETCH(QString, trouble);
        QFETCH(std::chrono::milliseconds, wait);
        QFETCH(PrintHold, hold);
        QTemporaryDir printer;
        // A std::string, because the cups functions take and report the queue name that way, as
        // the comparison with held->queue() shows.
        const std::string queue = "Keeper-" + trouble.toStdString();
        QVERIFY2(m_cups.addTestPrinterQueue(QString::fromStdString(queue), printer.path()),
                 qPrintable(m_cups.errorString()));
        QVERIFY(setTrouble(printer, trouble, true));
        // Raw bytes sent as kRawFormat, which must come out in the printer's job file byte for
        // byte.
        const QByteArray document("\x1b@Ticket 1042\n\x1dV\x01");
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(document.constData()),
                              static_cast<std::size_t>(document.size()));

        // It stays empty unless printDocument throws JobHeld. A normal return, or any other
        // exception, fails the test or the slot.
        std::optional<cups::JobHeld> held;
        try {
            cups::printDocument(queue, cups::kRawFormat, bytes, wait);
        } catch (const cups::JobHeld& error) {
            held = error;
        }
        QVERIFY2(held, "the job was not reported held");
        QCOMPARE(held->hold(), hold);
        QCOMPARE(held->queue(), queue);
        // The job must still be in the queue, waiting for the same reason the exception gave.
        const cups::JobState waiting = cups::jobState(queue, held->job());
        QCOMPARE(waiting.progress, cups::JobState::Progress::waiting);
        QCOMPARE(waiting.hold, hold);

        // Clearing the trouble lets the queue finish the job on its own, without sending it again.
        QVERIFY(setTrouble(printer, trouble, false));
        QTRY_VERIFY_WITH_TIMEOUT(
            cups::jobState(queue, held->job()).progress == cups::JobState::Progress::printed, kJobWait);
        // The test backend writes each job it prints as job-<id> in its folder, which ties the
        // file to the job id from the exception.
        QFile ticket(QDir(printer.path()).filePath(QStringLiteral("job-%1").arg(held->job())));
        QVERIFY(ticket.open(QIODevice::ReadOnly));
        QCOMPARE(ticket.readAll(), document);
    }

    // Whoever prints a page sees where it waits and why; the job stays queued.
    void heldPageIsReportedWithItsReason_data() {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("message");
        // The test page is held with a reason. When the backend stops the queue, the message says
        // how to resume it instead.
        QTest::newRow("out of paper")
            << "no-paper"
            << "The print queue \"Held-no-paper\" is holding the job, printer: out of "
               "paper. It will come out once the printer is ready.";
        QTest::newRow("queue stopped by its backend") << "stop"
                                                      << "The print queue \"Held-stop\" is stopped. Check "
                                                         "the printer (power, cable, paper), then resume the "
                                                         "queue in the computer's printer settings (this "
                                                         "needs printer administrator rights); the job will "
                                                         "then come out.";
    }
    void heldPageIsReportedWithItsReason() {
        QFETCH(QString, trouble);
        QFETCH(QString, message);
        QTemporaryDir printer;
        const QString queue = QStringLiteral("Held-") + trouble;
        QVERIFY2(m_cups.addTestPrinterQueue(queue, printer.path()), qPrintable(m_cups.errorString()));
        QVERIFY(setTrouble(printer, trouble, true));
        const auto outcome =
            follow(PrinterService().printTestPage(installedPrinter(queue, InstalledPrintMode::raw)));
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, kJobWait);
        QCOMPARE(outcome->error.value_or(QStringLiteral("<printed>")), message);
        // Counting "queue-" occurrences checks that exactly one job, the test page, is left
        // waiting.
        QCOMPARE(lpstat(m_cups, {QStringLiteral("-o"), queue}).count(queue + u'-'), 1);
        // Cancels the waiting job so it does not keep its backend running after the test.
        QVERIFY(m_cups.admin(QStringLiteral("cancel"), {QStringLiteral("-a"), queue}));
    }

    // Stopped-driver and Rejecting-driver exist only because the unusable-queue rows created them
    // earlier. A connection check reports the same message as a print would.
    void checkOfAnUnusableQueueFails_data() {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown") << "Nowhere" << "Installed printer \"Nowhere\" not found or not reachable.";
        QTest::newRow("stopped") << "Stopped-driver" << "Installed printer \"Stopped-driver\" not found or not reachable.";
        QTest::newRow("rejecting") << "Rejecting-driver" << "Sending to the print queue failed (\"Rejecting-driver\").";
    }
    void checkOfAnUnusableQueueFails() {
        QFETCH(QString, queue);
        QFETCH(QString, message);
        QCOMPARE(failureOf(PrinterService().checkConnection(installedPrinter(queue, InstalledPrintMode::driver))),
                 message);
    }

private:
    // The target of every raw queue made with addRawQueue. Its jobFiles() are what the raw tests
    // inspect.
    VirtualPrinterProcess m_printer;
    CupsServerProcess m_cups;
    // Holds the files that driver queues write, named after their queue, such as office.pcl.
    QTemporaryDir m_output;
};

QTEST_MAIN(CupsPrintingTest)
#include "tst_cups_printing.moc"
