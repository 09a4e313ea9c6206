/*
 * Tests PrinterService end to end against a virtual printer process listening on loopback, plus
 * fakes where no real device exists. Observation builds a service whose transport factory wraps
 * every transport in an ObservedTransport and whose sleep function logs pauses, all into one
 * journal. That lets tests compare the exact open, write, query, reply, pause and close sequence.
 * Printed jobs captured by the virtual printer are compared dot for dot with TicketRenderer
 * output. Command-line faults make the printer refuse, stay silent or drop mid-job, and
 * FullBacklogListener gives a connection that never completes. Driver mode runs against
 * RecordingDriverPrinter, and the line-building functions are checked directly.
 */
#include "full_backlog_listener.h"
#include "models/brevalo_order.h"
#include "observed_transport.h"
#include "l10n/language.h"
#include "services/order_ticket_builder.h"
#include "services/printing/printer_service.h"
#include "services/printing/transports/bluetooth_transport.h"
#include "services/printing/transports/tcp_transport.h"
#include "services/ticket_renderer.h"
#include "support/task_outcome.h"
#include "support_printer/ticket_comparison.h"
#include "support_printer/virtual_printer_process.h"

#include <memory>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

// These declarations let the enums and the optional status serve as QTest data columns read back
// with QFETCH.
Q_DECLARE_METATYPE(PrinterLanguage)
Q_DECLARE_METATYPE(PrinterConnection)
Q_DECLARE_METATYPE(InstalledPrintMode)
Q_DECLARE_METATYPE(std::optional<PrinterStatus>)

namespace {

// Every printer in these tests listens on loopback; the same text is compared with
// TcpTransport::host() and appears in the expected error messages.
const QString kLoopback = QStringLiteral("127.0.0.1");

// The defaults are ESC/POS on 80 mm paper under the name "Comptoir"; tests override language and
// paper width only where they vary them.
PrinterConfig networkPrinter(quint16 port, PrinterLanguage language = PrinterLanguage::escPos,
                             int paperMm = 80) {
    return PrinterConfig(PrinterConnection::network, QStringLiteral("Comptoir"), kLoopback, port, language,
                         paperMm);
}

QJsonObject product(const QString& name, int quantity, const QString& price) {
    return {{"name", name}, {"quantity", quantity}, {"price", price}};
}

// An order with every block of the ticket, and accents and euro signs in its texts.
BrevaloOrder fullOrder() {
    const QJsonObject ticket{
        {"order_reference", "QZTRWXLPA"},
        {"customer_name", "Zoé Lefèvre-Núñez"},
        {"customer_email", "zoe.lefevre@example.org"},
        {"products",
         QJsonArray{product("Crème brûlée à la pistache", 2, "13,80 €"), product("Café crème", 1, "2,50 €"),
                    product("Tarte fine aux pommes caramélisées et crème fraîche d'Isigny", 3, "21,00 €")}},
        {"total", "37,30 €"},
        {"payment", "Carte bancaire"}};
    // The order fills every block the ticket builder reads, including delivery lines, a partial
    // payment with its balance, and a phone number padded with spaces.
    return BrevaloOrder::fromJson(
        QJsonObject{{"id", 31},
                    {"id_order", 2048},
                    {"order_date", "2026-03-07 11:05:42"},
                    {"order_date_display", ""},
                    {"pickup_time", "12:30"},
                    {"customer_phone", " +33 6 12 34 56 78 "},
                    {"delivery_address", QJsonArray{"12 rue de l'Église", "75011 Paris"}},
                    {"payment_status", "due"},
                    {"amount_paid", 10},
                    {"amount_paid_display", "10,00 €"},
                    {"balance", 27.3},
                    {"balance_display", "27,30 €"},
                    {"ticket", ticket}});
}

// A start failure is only logged; the test goes on with the returned object and its own checks
// report what went wrong.
std::unique_ptr<VirtualPrinterProcess> startPrinter(const QStringList& arguments = {}) {
    auto printer = std::make_unique<VirtualPrinterProcess>();
    if (!printer->start(arguments))
        qWarning("%s", qPrintable(printer->errorString()));
    return printer;
}

// The left text and the optional right text of each line are both searched, so amounts in the
// right column are found as well.
bool mentions(const QList<TicketLine>& lines, const QString& fragment) {
    return std::any_of(lines.cbegin(), lines.cend(), [&fragment](const TicketLine& line) {
        return line.text().contains(fragment) || line.rightText().value_or(QString()).contains(fragment);
    });
}

// Wraps every transport the service makes in an ObservedTransport writing to one journal, and notes
// the pauses of the service in the same journal.
struct Observation {
    // The journal is held by shared pointer so two Observations can write into one
    // (jobsOfTwoServices) and transports can append to it for as long as they live.
    ObservedTransport::Journal journal = std::make_shared<QStringList>();
    QString name;
    // When set, every transport is a TcpTransport with this timeout whatever the connection type;
    // otherwise the service's default transport is used.
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> queryTimeout;
    std::function<void()> betweenWriteHalves;

    // The factory lambda captures this and reads the fields each time a transport is made, so the
    // Observation must outlive the service's tasks. The pause lambda instead copies journal and
    // name now, so both must be set before service() is called.
    PrinterService service() {
        return PrinterService(
            [this](const PrinterConfig& config) {
                std::unique_ptr<PrinterTransport> inner =
                    connectTimeout
                        ? std::make_unique<TcpTransport>(config.address(), config.port(), *connectTimeout)
                        : PrinterService::defaultTransport(config);
                auto observed = std::make_unique<ObservedTransport>(std::move(inner), journal, name);
                // Each test hook is applied only when the test set it, leaving the
                // ObservedTransport otherwise transparent.
                if (queryTimeout)
                    observed->shortenQueries(*queryTimeout);
                if (betweenWriteHalves)
                    observed->holdWritesHalfway(betweenWriteHalves);
                return observed;
            },
            DriverPrinter::platformDefault(),
            [journal = journal, name = name](std::chrono::milliseconds duration) {
                journal->append((name.isEmpty() ? QString() : name + u' ') +
                                QStringLiteral("pause %1").arg(duration.count()));
                return PrinterService::sleep(duration);
            });
    }
};

// Stands in for the Windows driver, which this machine does not have.
class RecordingDriverPrinter final : public DriverPrinter {
public:
    // Records the printer name and the rendered ticket instead of printing, so the test can
    // compare the image the service produced.
    QCoro::Task<> printTicket(QString printerName, RenderedTicket ticket) const override {
        printed.append({printerName, ticket});
        co_return;
    }
    QCoro::Task<> check(QString printerName) const override {
        checked.append(printerName);
        co_return;
    }

    // Mutable because the overridden DriverPrinter methods are const.
    mutable QList<std::pair<QString, RenderedTicket>> printed;
    mutable QStringList checked;
};

} // namespace

class PrinterServiceTest : public QObject {
    Q_OBJECT

private slots:
    // Each test starts in French; tests that need another language apply it themselves.
    void init() { Language::apply(QStringLiteral("fr")); }

    // Two paper widths times two command languages times three interface languages give twelve
    // rows.
    void orderTicketComesOutDotForDot_data() {
        QTest::addColumn<int>("paperMm");
        QTest::addColumn<PrinterLanguage>("language");
        QTest::addColumn<QString>("langue");
        for (const int paper : {58, 80}) {
            for (const PrinterLanguage language : {PrinterLanguage::escPos, PrinterLanguage::starGraphic}) {
                for (const QString& langue :
                     {QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("en")}) {
                    const QString name =
                        QStringLiteral("%1 mm, %2, %3")
                            .arg(paper)
                            .arg(language == PrinterLanguage::escPos ? "ESC/POS" : "Star", langue);
                    QTest::newRow(qPrintable(name)) << paper << language << langue;
                }
            }
        }
    }
    // The precheck ensures accents and euro signs are on the ticket, so the dot comparison covers
    // them. Width 384 for 58 mm and 576 for 80 mm; the job file's name carries the language the
    // printer parsed and "incomplete" if the job was cut short.
    void orderTicketComesOutDotForDot() {
        QFETCH(int, paperMm);
        QFETCH(PrinterLanguage, language);
        QFETCH(QString, langue);
        Language::apply(langue);
        const QList<TicketLine> lines =
            OrderTicketBuilder::build(fullOrder(), QStringLiteral("Pâtisserie Éloïse"));
        QVERIFY(mentions(lines, QStringLiteral("Crème brûlée")) && mentions(lines, QStringLiteral("€")));
        const auto printer = startPrinter();

        const auto printed =
            outcomeOf(PrinterService().printLines(networkPrinter(printer->port(), language, paperMm), lines));

        QCOMPARE(printed.error, std::nullopt);
        QCOMPARE(*printed.value, std::optional<PrinterStatus>(PrinterStatus{}));
        QVERIFY(printer->waitForJobs(1));
        const QString job = printer->jobFiles().constFirst();
        QVERIFY2(!job.contains(QStringLiteral("incomplete")), qPrintable(job));
        QVERIFY2(job.contains(language == PrinterLanguage::escPos ? QStringLiteral("escpos")
                                                                  : QStringLiteral("star")),
                 qPrintable(job));
        const RenderedTicket ticket = TicketRenderer::forPaper(paperMm).render(lines);
        QCOMPARE(ticket.width, paperMm == 58 ? 384 : 576);
        const QString difference = differenceFromTicket(job, ticket);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // The page prints the current minute, so the job must match the page rendered with either
    // bound; this tolerates a minute changing during the print.
    void testPageComesOutAsRendered() {
        Language::apply(QStringLiteral("es"));
        const auto printer = startPrinter();
        const PrinterConfig config = networkPrinter(printer->port(), PrinterLanguage::starGraphic, 58);
        const QDateTime before = QDateTime::currentDateTime();

        const auto printed = outcomeOf(PrinterService().printTestPage(config));

        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(printed.error, std::nullopt);
        QVERIFY(printer->waitForJobs(1));
        // The page carries the minute it was made in, which lies between these two.
        const TicketRenderer renderer = TicketRenderer::forPaper(58);
        const QString atStart = differenceFromTicket(
            printer->jobFiles().constFirst(), renderer.render(PrinterService::testPageLines(config, before)));
        const QString atEnd = differenceFromTicket(
            printer->jobFiles().constFirst(), renderer.render(PrinterService::testPageLines(config, after)));
        QVERIFY2(atStart.isEmpty() || atEnd.isEmpty(), qPrintable(atStart + u'/' + atEnd));
    }

    // Journal entries read "query <expectedLength> <timeout ms>": ESC/POS asks for 3 bytes and
    // gets 3, Star asks with length 0 and gets a 9-byte reply; a print waits 2000 ms for status.
    void printJobWritesQueriesPausesAndCloses_data() {
        QTest::addColumn<PrinterLanguage>("language");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("reply");
        QTest::newRow("ESC/POS: three one-byte replies") << PrinterLanguage::escPos << "query 3 2000"
                                                         << "reply 3";
        QTest::newRow("Star: reply of announced length") << PrinterLanguage::starGraphic << "query 0 2000"
                                                         << "reply 9";
    }
    // Exactly seven entries: the link opens, the job is written, status is queried and read, the
    // service pauses 300 ms and then closes. The write size is not fixed, so only its prefix is
    // checked.
    void printJobWritesQueriesPausesAndCloses() {
        QFETCH(PrinterLanguage, language);
        QFETCH(QString, query);
        QFETCH(QString, reply);
        const auto printer = startPrinter({QStringLiteral("--state"), QStringLiteral("paper-near-end")});
        Observation observation;

        const auto printed = outcomeOf(observation.service().printText(
            networkPrinter(printer->port(), language), QStringLiteral("Bonjour")));

        PrinterStatus nearEnd;
        nearEnd.paperNearEnd = true;
        QCOMPARE(*printed.value, std::optional<PrinterStatus>(nearEnd));
        QCOMPARE(observation.journal->size(), 7);
        QCOMPARE(observation.journal->mid(0, 2), (QStringList{"open", "opened"}));
        QVERIFY(observation.journal->at(2).startsWith(QStringLiteral("write ")));
        QCOMPARE(observation.journal->mid(3), (QStringList{query, reply, "pause 300", "close"}));
    }

    // The journal keeps the 2000 ms the service asked for, while the inner transport waits only
    // 100 ms. A missing reply gives a nullopt status without an error, the pause and close still
    // happen, and the job itself was printed.
    void silentPrinterGivesNoStatusAfterTheWaitAndThePause() {
        const auto printer = startPrinter({QStringLiteral("--fault"), QStringLiteral("silent-status")});
        Observation observation;
        // The service asks for the transport's 2 s; the test lets the transport give up sooner.
        observation.queryTimeout = 100ms;

        const auto printed = outcomeOf(
            observation.service().printText(networkPrinter(printer->port()), QStringLiteral("Bonjour")));

        QCOMPARE(printed.error, std::nullopt);
        QCOMPARE(*printed.value, std::nullopt);
        QCOMPARE(observation.journal->mid(3),
                 (QStringList{"query 3 2000", "no reply", "pause 300", "close"}));
        QVERIFY(printer->waitForJobs(1));
    }

    // Five printer states times two languages give ten rows, each with the status the service must
    // decode.
    void statusOfEachPrinterStateIsRead_data() {
        QTest::addColumn<PrinterLanguage>("language");
        QTest::addColumn<QString>("state");
        QTest::addColumn<std::optional<PrinterStatus>>("expected");
        const std::pair<QString, PrinterStatus> states[] = {
            {QStringLiteral("ready"), PrinterStatus{}},
            {QStringLiteral("paper-near-end"), PrinterStatus{false, false, false, true}},
            {QStringLiteral("cover-open"), PrinterStatus{true, true, false, false}},
            {QStringLiteral("paper-out"), PrinterStatus{true, false, true, true}},
            {QStringLiteral("offline"), PrinterStatus{true, false, false, false}},
        };
        for (const PrinterLanguage language : {PrinterLanguage::escPos, PrinterLanguage::starGraphic}) {
            for (const auto& [state, status] : states) {
                const QString name = QStringLiteral("%1, %2").arg(
                    language == PrinterLanguage::escPos ? "ESC/POS" : "Star", state);
                QTest::newRow(qPrintable(name)) << language << state << std::optional<PrinterStatus>(status);
            }
        }
    }
    // A connection check waits 3000 ms for status, writes nothing, does not pause and prints no
    // job; the virtual printer's "jobs" command confirms that it received none.
    void statusOfEachPrinterStateIsRead() {
        QFETCH(PrinterLanguage, language);
        QFETCH(QString, state);
        QFETCH(std::optional<PrinterStatus>, expected);
        const auto printer = startPrinter({QStringLiteral("--state"), state});
        Observation observation;

        const auto checked =
            outcomeOf(observation.service().checkConnection(networkPrinter(printer->port(), language)));

        QCOMPARE(checked.error, std::nullopt);
        QCOMPARE(*checked.value, expected);
        // Nothing is printed and nothing is waited for after the reply.
        const QString query = language == PrinterLanguage::escPos ? "query 3 3000" : "query 0 3000";
        const QString reply = language == PrinterLanguage::escPos ? "reply 3" : "reply 9";
        QCOMPARE(*observation.journal, (QStringList{"open", "opened", query, reply, "close"}));
        QCOMPARE(printer->command(QStringLiteral("jobs")), QStringLiteral("0"));
    }

    // The message carries host:port and the socket's own error text; %1 is filled with the
    // printer's port at comparison time.
    void refusedConnectionFailsWithUnreachableMessage_data() {
        QTest::addColumn<QString>("langue");
        QTest::addColumn<QString>("message");
        QTest::newRow("fr")
            << "fr"
            << "Imprimante réseau 127.0.0.1:%1 injoignable (Connection refused). Vérifiez l'adresse IP "
               "et que l'imprimante est allumée sur le même réseau.";
        QTest::newRow("es")
            << "es"
            << "Impresora de red 127.0.0.1:%1 inaccesible (Connection refused). Compruebe la dirección "
               "IP y que la impresora esté encendida en la misma red.";
        QTest::newRow("en")
            << "en"
            << "Network printer 127.0.0.1:%1 unreachable (Connection refused). Check the IP address and "
               "that the printer is switched on, on the same network.";
    }
    // Only "open" is logged: the connection never opened, so no "opened" and no close follow.
    void refusedConnectionFailsWithUnreachableMessage() {
        QFETCH(QString, langue);
        QFETCH(QString, message);
        Language::apply(langue);
        const auto printer = startPrinter({QStringLiteral("--fault"), QStringLiteral("refuse")});
        Observation observation;

        const auto printed =
            outcomeOf(observation.service().printText(networkPrinter(printer->port()), QStringLiteral("x")));

        QCOMPARE(printed.error, message.arg(printer->port()));
        // A failed open leaves nothing open, so nothing is closed.
        QCOMPARE(*observation.journal, QStringList{"open"});
    }

    void connectionThatNeverCompletesFailsWithTimeoutMessage_data() {
        QTest::addColumn<QString>("langue");
        QTest::addColumn<QString>("message");
        QTest::newRow("fr") << "fr"
                            << "Imprimante réseau 127.0.0.1:%1 : délai de connexion dépassé.";
        QTest::newRow("es") << "es"
                            << "Impresora de red 127.0.0.1:%1: tiempo de conexión agotado.";
        QTest::newRow("en") << "en"
                            << "Network printer 127.0.0.1:%1: connection timed out.";
    }
    // isFull is checked first so that a failed setup is not mistaken for a timeout; 300 ms
    // replaces the 5000 ms default connect timeout to keep the test short. The check fails with
    // the timeout message and leaves only "open" in the journal.
    void connectionThatNeverCompletesFailsWithTimeoutMessage() {
        QFETCH(QString, langue);
        QFETCH(QString, message);
        Language::apply(langue);
        FullBacklogListener listener;
        QVERIFY(listener.isFull());
        Observation observation;
        observation.connectTimeout = 300ms;

        const auto printed =
            outcomeOf(observation.service().checkConnection(networkPrinter(listener.port())));

        QCOMPARE(printed.error, message.arg(listener.port()));
        QCOMPARE(*observation.journal, QStringList{"open"});
    }

    // The printer is told to drop the connection partway through the job; the first half of the
    // write goes out, then the hook waits for that drop before the second half.
    void printerDroppingTheConnectionMidJobFailsTheJob() {
        const auto printer = startPrinter({QStringLiteral("--fault"), QStringLiteral("close-mid-job")});
        Observation observation;
        // The whole job would fit in the system's socket buffers on loopback, so the printer's reset could
        // only be seen after the job had been handed over; the second half goes once the printer has
        // dropped the connection and answered a control command after that.
        observation.betweenWriteHalves = [&printer] {
            QVERIFY(printer->waitForDiagnostic(QStringLiteral("connection dropped")));
            printer->command(QStringLiteral("show"));
        };

        const auto printed = outcomeOf(observation.service().printLines(
            networkPrinter(printer->port()),
            OrderTicketBuilder::build(fullOrder(), QStringLiteral("Éloïse"))));

        // The error carries the socket's text. The journal shows open, opened, the write, its
        // failure and then close, so a failed write still closes the link, and the printer keeps
        // the partial job marked incomplete.
        QVERIFY(printed.error);
        QVERIFY2(!printed.error->isEmpty(), "the socket's own error text");
        QCOMPARE(observation.journal->mid(0, 2), (QStringList{"open", "opened"}));
        QCOMPARE(observation.journal->mid(3), (QStringList{"write failed", "close"}));
        QVERIFY(printer->waitForJobs(1));
        QVERIFY(printer->jobFiles().constFirst().contains(QStringLiteral("incomplete")));
    }

    // Both tasks are created before either is awaited, on two separate services; the refusal of
    // the first must neither delay nor spoil the second.
    void failedJobDoesNotHoldUpTheNextOne() {
        const auto refusing = startPrinter({QStringLiteral("--fault"), QStringLiteral("refuse")});
        const auto working = startPrinter();
        const PrinterService first;
        const PrinterService second;

        QCoro::Task<std::optional<PrinterStatus>> failing =
            first.printText(networkPrinter(refusing->port()), QStringLiteral("un"));
        QCoro::Task<std::optional<PrinterStatus>> following =
            second.printText(networkPrinter(working->port()), QStringLiteral("deux"));
        const auto failed = outcomeOf(std::move(failing));
        const auto printed = outcomeOf(std::move(following));

        // The expected text comes from the same localized builder the service uses, with the port
        // the refusing printer got.
        QCOMPARE(failed.error, Language::texts().tcpInjoignable(kLoopback, refusing->port(),
                                                               QStringLiteral("Connection refused")));
        QCOMPARE(printed.error, std::nullopt);
        QCOMPARE(*printed.value, std::optional<PrinterStatus>(PrinterStatus{}));
        QVERIFY(working->waitForJobs(1));
    }

    // Two services share one journal under names A and B, and both jobs are started before either
    // is awaited.
    void jobsOfTwoServicesRunOneAfterTheOther() {
        const auto printer = startPrinter();
        Observation one;
        one.name = QStringLiteral("A");
        Observation other;
        other.name = QStringLiteral("B");
        // The journal is shared before other.service() is called, because the pause lambda copies
        // it at that moment.
        other.journal = one.journal;
        const PrinterService orderDesk = one.service();
        const PrinterService printTest = other.service();
        const QList<TicketLine> orderLines = OrderTicketBuilder::build(fullOrder(), QStringLiteral("Éloïse"));
        const QString text = QStringLiteral("Exemple de ticket\nDeux lignes");

        QCoro::Task<std::optional<PrinterStatus>> ticket =
            orderDesk.printLines(networkPrinter(printer->port()), orderLines);
        QCoro::Task<std::optional<PrinterStatus>> sample =
            printTest.printText(networkPrinter(printer->port()), text);
        QCOMPARE(outcomeOf(std::move(ticket)).error, std::nullopt);
        QCOMPARE(outcomeOf(std::move(sample)).error, std::nullopt);

        // The second job opened its link only after the first had closed its own.
        const QStringList& journal = *one.journal;
        // "B open" must come right after "A close", so the second job only began once the first
        // had finished, its pause included; the jobs are then compared in print order.
        QCOMPARE(journal.indexOf(QStringLiteral("A close")) + 1, journal.indexOf(QStringLiteral("B open")));
        QCOMPARE(journal.constLast(), QStringLiteral("B close"));
        QVERIFY(printer->waitForJobs(2));
        const TicketRenderer renderer = TicketRenderer::forPaper(80);
        const QString firstDifference =
            differenceFromTicket(printer->jobFiles().at(0), renderer.render(orderLines));
        QVERIFY2(firstDifference.isEmpty(), qPrintable(firstDifference));
        const QString secondDifference =
            differenceFromTicket(printer->jobFiles().at(1), renderer.render(PrinterService::textLines(text)));
        QVERIFY2(secondDifference.isEmpty(), qPrintable(secondDifference));
    }

    // In driver mode neither printing nor checking may create a transport, which the counter
    // proves. The driver gets the image rendered for 58 mm (384 dots wide) and returns no status.
    void driverModeHandsTheImageToTheDriver() {
        const auto driver = std::make_shared<RecordingDriverPrinter>();
        int transportsMade = 0;
        const PrinterService service(
            [&transportsMade](const PrinterConfig& config) {
                ++transportsMade;
                return PrinterService::defaultTransport(config);
            },
            driver);
        const PrinterConfig config(PrinterConnection::installed, QStringLiteral("Caisse"),
                                   QStringLiteral("EPSON TM-T20III Receipt"), 9100, PrinterLanguage::escPos,
                                   58, InstalledPrintMode::driver);

        const auto printed = outcomeOf(service.printText(config, QStringLiteral("Bonjour")));
        const auto checked = outcomeOf(service.checkConnection(config));

        QCOMPARE(printed.error, std::nullopt);
        QCOMPARE(*printed.value, std::nullopt);
        QCOMPARE(checked.error, std::nullopt);
        QCOMPARE(*checked.value, std::nullopt);
        QCOMPARE(transportsMade, 0);
        QCOMPARE(driver->printed.size(), 1);
        QCOMPARE(driver->printed.constFirst().first, QStringLiteral("EPSON TM-T20III Receipt"));
        const RenderedTicket expected =
            TicketRenderer::forPaper(58).render(PrinterService::textLines(QStringLiteral("Bonjour")));
        QCOMPARE(driver->printed.constFirst().second.width, 384);
        QVERIFY(driver->printed.constFirst().second.rgba == expected.rgba);
        QCOMPARE(driver->checked, QStringList{"EPSON TM-T20III Receipt"});
    }

    // Raw and driver modes give the same message, because the installed printer "Caisse 1" is not
    // found on this machine.
    void printerInstalledOnThisComputerIsNotFoundYet_data() {
        QTest::addColumn<QString>("langue");
        QTest::addColumn<InstalledPrintMode>("mode");
        QTest::addColumn<QString>("message");
        const QString fr = QStringLiteral("Imprimante installée « Caisse 1 » introuvable ou inaccessible.");
        const QString es = QStringLiteral("Impresora instalada «Caisse 1» no encontrada o inaccesible.");
        const QString en = QStringLiteral("Installed printer \"Caisse 1\" not found or not reachable.");
        QTest::newRow("fr, raw") << "fr" << InstalledPrintMode::raw << fr;
        QTest::newRow("fr, driver") << "fr" << InstalledPrintMode::driver << fr;
        QTest::newRow("es, raw") << "es" << InstalledPrintMode::raw << es;
        QTest::newRow("en, driver") << "en" << InstalledPrintMode::driver << en;
    }
    void printerInstalledOnThisComputerIsNotFoundYet() {
        QFETCH(QString, langue);
        QFETCH(InstalledPrintMode, mode);
        QFETCH(QString, message);
        Language::apply(langue);
        const PrinterConfig config(PrinterConnection::installed, QStringLiteral("Caisse"),
                                   QStringLiteral("Caisse 1"), 9100, PrinterLanguage::escPos, 80, mode);

        QCOMPARE(outcomeOf(PrinterService().printTestPage(config)).error, message);
        QCOMPARE(outcomeOf(PrinterService().checkConnection(config)).error, message);
    }

    // A "Brevalo" title (centered, bold, double size) and a rule come first, then one line per
    // input line. Trailing spaces and tabs are trimmed and an empty line stays as an empty line.
    void printTextGivesTitleRuleAndItsLines() {
        const QList<TicketLine> lines =
            PrinterService::textLines(QStringLiteral("Deux croissants  \n\nUn café\t"));

        const QList<TicketLine> expected{
            TicketLine::single(QStringLiteral("Brevalo"), TicketAlign::center, true, 2.0),
            TicketLine::ruleLine(), TicketLine::single(QStringLiteral("Deux croissants")),
            TicketLine::single(QString()), TicketLine::single(QStringLiteral("Un café"))};
        QCOMPARE(lines, expected);
    }

    // A fixed time shows only the minute: 09:05:59 prints as "09:05", with the date as
    // day/month/year; labels and values are expected exactly as listed.
    void testPageLinesInSpanishFor58mmNetworkPrinter() {
        Language::apply(QStringLiteral("es"));
        const PrinterConfig config(PrinterConnection::network, QStringLiteral("Mostrador"),
                                   QStringLiteral("192.168.1.50"), 9100, PrinterLanguage::escPos, 58);

        const QList<TicketLine> lines =
            PrinterService::testPageLines(config, QDateTime(QDate(2026, 3, 7), QTime(9, 5, 59)));

        const QList<TicketLine> expected{
            TicketLine::single(QStringLiteral("TEST"), TicketAlign::center, true, 2.0),
            TicketLine::single(QStringLiteral("Mostrador"), TicketAlign::center, true),
            TicketLine::ruleLine(),
            TicketLine::pair(QStringLiteral("Date"), QStringLiteral("07/03/2026 09:05")),
            TicketLine::pair(QStringLiteral("Connexion"), QStringLiteral("Red")),
            TicketLine::pair(QStringLiteral("Lenguaje"), QStringLiteral("Epson y compatibles (ESC/POS)")),
            TicketLine::pair(QStringLiteral("Papier"), QStringLiteral("58 mm")),
            TicketLine::ruleLine(),
            TicketLine::single(QStringLiteral("Texto normal")),
            TicketLine::single(QStringLiteral("Texto en negrita"), TicketAlign::left, true),
            TicketLine::single(QStringLiteral("Tamaño doble"), TicketAlign::left, false, 2.0),
            TicketLine::single(QStringLiteral("Acentos: é è ê à ç ù ô ï €")),
            TicketLine::single(QStringLiteral("Centrado"), TicketAlign::center),
            TicketLine::single(QStringLiteral("Alineado a la derecha"), TicketAlign::right),
            TicketLine::ruleLine(),
            TicketLine::single(QStringLiteral("La línea de arriba debe ir de un borde del papel al otro."),
                               TicketAlign::center),
            TicketLine::single(QStringLiteral("¡Impresión correcta!"), TicketAlign::center, true),
        };
        QCOMPARE(lines, expected);
    }

    // An installed printer in driver mode names the driver; raw mode and Bluetooth name the
    // command language, and the Bluetooth row shows that driver mode is ignored there.
    void testPageNamesTheLanguageOrTheDriver_data() {
        QTest::addColumn<QString>("langue");
        QTest::addColumn<PrinterConnection>("connection");
        QTest::addColumn<InstalledPrintMode>("mode");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("success");
        QTest::newRow("fr, Windows driver")
            << "fr" << PrinterConnection::installed << InstalledPrintMode::driver << "Langage"
            << "Pilote de l'imprimante"
            << "Impression OK !";
        QTest::newRow("en, Windows raw")
            << "en" << PrinterConnection::installed << InstalledPrintMode::raw << "Language"
            << "STAR (TSP100…)"
            << "Printing OK!";
        QTest::newRow("es, Windows driver")
            << "es" << PrinterConnection::installed << InstalledPrintMode::driver << "Lenguaje"
            << "Controlador de la impresora"
            << "¡Impresión correcta!";
        QTest::newRow("en, Bluetooth")
            << "en" << PrinterConnection::bluetooth << InstalledPrintMode::driver << "Language"
            << "STAR (TSP100…)"
            << "Printing OK!";
    }
    // The page has 17 lines: the language line at index 5, paper at 6 and the success line last at
    // 16, matching the full Spanish listing above.
    void testPageNamesTheLanguageOrTheDriver() {
        QFETCH(QString, langue);
        QFETCH(PrinterConnection, connection);
        QFETCH(InstalledPrintMode, mode);
        QFETCH(QString, label);
        QFETCH(QString, value);
        QFETCH(QString, success);
        Language::apply(langue);
        const PrinterConfig config(connection, QStringLiteral("P"), QStringLiteral("A"), 9100,
                                   PrinterLanguage::starGraphic, 80, mode);

        const QList<TicketLine> lines = PrinterService::testPageLines(config);

        QCOMPARE(lines.size(), 17);
        QCOMPARE(lines.at(5), TicketLine::pair(label, value));
        QCOMPARE(lines.at(6), TicketLine::pair(QStringLiteral("Papier"), QStringLiteral("80 mm")));
        QCOMPARE(lines.at(16).text(), success);
    }

    // A network configuration yields an unopened TcpTransport with its host, its port and a 5000
    // ms connect timeout; a Bluetooth configuration yields a BluetoothTransport for its address.
    void defaultTransportFollowsTheConnection() {
        const auto tcp = PrinterService::defaultTransport(networkPrinter(9101));
        const auto* network = dynamic_cast<const TcpTransport*>(tcp.get());
        QVERIFY(network);
        QCOMPARE(network->host(), kLoopback);
        QCOMPARE(network->port(), 9101);
        QCOMPARE(network->connectTimeout(), 5000ms);
        QVERIFY(!network->isOpen());

        const auto serial = PrinterService::defaultTransport(PrinterConfig(
            PrinterConnection::bluetooth, QStringLiteral("TSP143"), QStringLiteral("00:11:22:33:44:55")));
        const auto* bluetooth = dynamic_cast<const BluetoothTransport*>(serial.get());
        QVERIFY(bluetooth);
        QCOMPARE(bluetooth->address(), QStringLiteral("00:11:22:33:44:55"));
    }

    // On the platform these tests run on, Bluetooth is not offered, only installed and network
    // printers.
    void availableConnectionsOnThisPlatform() {
        QCOMPARE(PrinterService::availableConnections(),
                 (QList<PrinterConnection>{PrinterConnection::installed, PrinterConnection::network}));
    }
};

// A full application object is created, which the driver-mode default built from the platform may
// need.
QTEST_MAIN(PrinterServiceTest)
#include "tst_printer_service.moc"
