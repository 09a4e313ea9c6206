// Automatic printing end to end: the desk polls the demo shop and prints on the virtual printer.

#include "l10n/language.h"
#include "support/demo_shop_process.h"
#include "support/desk_fixture.h"
#include "support/task_outcome.h"
#include "support_printer/virtual_printer_process.h"

#include <memory>
#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(PrinterStatus)

namespace {

const QString kMarkPrinted = QStringLiteral("mark_printed");

} // namespace

class AutoPrintingTest : public DeskTest {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startupPrintsTodaysUnprintedOrdersOnceOldestFirst();
    void catchUpPrintsOldestFirstAndOnlyLateTicketsSaySo_data();
    void catchUpPrintsOldestFirstAndOnlyLateTicketsSaySo();
    void excludedOrderIsPrintedButNotAnnouncedOnceMovedOut();
    void newPrintRequestIsPrintedAgainAtOnce();
    void guardWindowHoldsBackSecondPrint_data();
    void guardWindowHoldsBackSecondPrint();
    void failedTicketStopsTheRunAndIsTriedFirstNextTime();
    void failureNoticeClearsOnceNothingIsLeftToPrint_data();
    void failureNoticeClearsOnceNothingIsLeftToPrint();
    void reprintUnderWayIsNotPrintedAgainByARefresh();
    void printerWarningIsShownAndTheOrderCountsPrinted_data();
    void printerWarningIsShownAndTheOrderCountsPrinted();
    void failedMarkKeepsTheOrderPrintedAndIsSentAgainWithoutSecondTicket();
    void pendingMarkIsNotSentForANewPrintRequest();
    void pendingMarkIsNotSentOnceTheShopReportsTheOrderPrinted();
    void withoutPrinterOrdersAreAnnouncedButNotPrinted();
    void switchingOffMidRunFinishesTheTicketUnderWayOnly();
    void todaysOrdersArePrintedWhileAnotherDayIsShown();
    void reprintPressedWhileTheSameTicketPrintsGivesOneTicket();
    void reprintOfANewerRequestDoesNotWaitForTheOlderTicket();
    void deskStartedAgainSendsPendingMarksAndPrintsOnlyNewRequests();
    void unusableLedgerFileIsShownOnceAndPrintingGoesOn();

private:
    QString shopName() const { return m_desk->shopInfo() ? m_desk->shopInfo()->shopName() : QString(); }
    QString jobDifference(int job, qint64 orderId,
                          const std::optional<QDateTime>& receivedLate = std::nullopt);

    std::unique_ptr<VirtualPrinterProcess> m_printer;
};

void AutoPrintingTest::init() {
    DeskTest::init();
    m_printer = std::make_unique<VirtualPrinterProcess>();
    QVERIFY2(m_printer->start(), qPrintable(m_printer->errorString()));
}

void AutoPrintingTest::cleanup() {
    DeskTest::cleanup();
    m_printer.reset();
}

QString AutoPrintingTest::jobDifference(int job, qint64 orderId,
                                        const std::optional<QDateTime>& receivedLate) {
    const QStringList jobs = m_printer->jobFiles();
    if (job >= jobs.size())
        return QStringLiteral("no job %1").arg(job);
    return differenceFromTicket(jobs[job], m_shop->order(orderId), shopName(), receivedLate);
}

void AutoPrintingTest::startupPrintsTodaysUnprintedOrdersOnceOldestFirst() {
    // Placed by the customers in another order than the shop's entry ids; beside them, an order
    // already printed and one of the day before.
    m_shop->addOrders({todayOrder(7, "10:05:00"), todayOrder(3, "10:40:00"), todayOrder(5, "10:20:00"),
                       todayOrder(2, "09:00:00", {{"printed", 1}}),
                       QJsonObject{{"id", 1}, {"order_date", "2026-03-06 18:00:00"}, {"printed", 0}}});
    writePreferences(shopPreferences(*m_shop), networkPrinter(m_printer->port()));

    startDesk();
    settle();

    QCOMPARE(*m_sounds, 1);
    QCOMPARE(m_desk->newOrderSignal(), 1);
    QCOMPARE(m_watch->printStarts, (QList<qint64>{7, 5, 3}));
    QVERIFY(m_printer->waitForJobs(3));
    QCOMPARE(m_printer->jobFiles().size(), 3);
    QCOMPARE(jobDifference(0, 7), QString());
    QCOMPARE(jobDifference(1, 5), QString());
    QCOMPARE(jobDifference(2, 3), QString());
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), (QStringList{"7", "5", "3"}));
    // Nothing waited: no ticket and no message says late.
    QVERIFY(m_watch->catchUps.isEmpty());
    // Shown printed from the prints themselves, before the shop is asked again.
    QCOMPARE(requestCount(*m_shop, QStringLiteral("orders")), 1);
    QCOMPARE(m_desk->orders().size(), 4);
    QCOMPARE(m_desk->toPrintCount(), 0);
    QVERIFY(!m_desk->printError());

    // The next cycle finds them printed by the shop: nothing more.
    m_clock->advance(30s);
    settle();
    QCOMPARE(requestCount(*m_shop, QStringLiteral("orders")), 2);
    QCOMPARE(m_watch->printStarts.size(), 3);
    QCOMPARE(*m_sounds, 1);
    QCOMPARE(m_desk->newOrderSignal(), 1);
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted).size(), 3);
}

void AutoPrintingTest::catchUpPrintsOldestFirstAndOnlyLateTicketsSaySo_data() {
    QTest::addColumn<bool>("restart");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("message");
    QTest::newRow("printer back") << false << "en"
                                  << "2 orders printed late since 09:00";
    // When the desk first saw the orders is kept across the restart.
    QTest::newRow("desk started again") << true << "fr"
                                        << "2 commandes imprimées en retard depuis 09:00";
    QTest::newRow("printer back, in Spanish") << false << "es"
                                              << "2 pedidos impresos con retraso desde 09:00";
}

void AutoPrintingTest::catchUpPrintsOldestFirstAndOnlyLateTicketsSaySo() {
    QFETCH(bool, restart);
    QFETCH(QString, language);
    QFETCH(QString, message);
    Language::apply(language);
    const auto english = qScopeGuard([] { Language::apply(QStringLiteral("en")); });
    const QDateTime seen = m_clock->now();
    m_shop->addOrders({todayOrder(9, "08:40:00"), todayOrder(4, "08:55:00")});
    writePreferences(shopPreferences(*m_shop), networkPrinter(m_printer->port()));
    QVERIFY(m_printer->setFault(QStringLiteral("refuse")));
    startDesk();
    settle();
    QVERIFY(m_desk->printError());

    // Just past the limit, a customer's order placed between the two reaches the desk with the
    // printer back: it has not waited.
    if (restart) {
        m_watch.reset();
        m_desk.reset();
    } else {
        m_watch->printStarts.clear();
    }
    m_shop->addOrders({todayOrder(2, "08:50:00")});
    QVERIFY(m_printer->setFault(QStringLiteral("none")));
    m_clock->advance(10min + 1s);
    if (restart)
        startDesk();
    settle();

    QCOMPARE(m_watch->printStarts, (QList<qint64>{9, 2, 4}));
    QVERIFY(m_printer->waitForJobs(3));
    QCOMPARE(m_printer->jobFiles().size(), 3);
    QCOMPARE(jobDifference(0, 9, seen), QString());
    QCOMPARE(jobDifference(1, 2), QString());
    QCOMPARE(jobDifference(2, 4, seen), QString());
    // One message for the whole catch-up.
    QCOMPARE(m_watch->catchUps, (QList<std::pair<int, QDateTime>>{{2, seen}}));
    QCOMPARE(Language::texts().commandesImprimeesEnRetard(2, seen.toString(QStringLiteral("HH:mm"))),
             message);
    // BREVALO_SCREENSHOTS=FOLDER keeps a late ticket and one on time, as they came out.
    if (const QString shots = qEnvironmentVariable("BREVALO_SCREENSHOTS"); !shots.isEmpty()) {
        QFile::copy(m_printer->jobFiles().at(0),
                    QDir(shots).filePath(QStringLiteral("late-ticket-%1.png").arg(language)));
        QFile::copy(m_printer->jobFiles().at(1),
                    QDir(shots).filePath(QStringLiteral("on-time-ticket-%1.png").arg(language)));
    }
}

void AutoPrintingTest::excludedOrderIsPrintedButNotAnnouncedOnceMovedOut() {
    // State 6 ("Annulé") is excluded by the demo shop; an order without a shop order id is never
    // the desk's to print.
    m_shop->addOrders(
        {todayOrder(4, "10:00:00", {{"state_id", 6}}), todayOrder(6, "10:30:00", {{"id_order", 0}})});
    writePreferences(shopPreferences(*m_shop), networkPrinter(m_printer->port()));

    startDesk();
    settle();
    QCOMPARE(*m_sounds, 0);
    QCOMPARE(m_desk->newOrderSignal(), 0);
    QCOMPARE(m_watch->printStarts, QList<qint64>());

    m_shop->addOrders({QJsonObject{{"id", 4}, {"state_id", 2}}});
    refreshNow();
    settle();
    QCOMPARE(m_watch->printStarts, QList<qint64>{4});
    QVERIFY(m_printer->waitForJobs(1));
    QCOMPARE(jobDifference(0, 4), QString());
    // Its print key was seen while it was excluded: printed, not announced.
    QCOMPARE(*m_sounds, 0);
    QCOMPARE(m_desk->newOrderSignal(), 0);
    QVERIFY(!shownOrder(*m_desk, 6)->printed());

    refreshNow();
    settle();
    QCOMPARE(m_watch->printStarts, QList<qint64>{4});
}

void AutoPrintingTest::newPrintRequestIsPrintedAgainAtOnce() {
    m_shop->addOrders({todayOrder(8)});
    writePreferences(shopPreferences(*m_shop), networkPrinter(m_printer->port()));
    startDesk();
    settle();
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), QStringList{"8"});

    // The shop asks for the ticket again: a new print key, well inside the guard window.
    m_shop->addOrders(
        {QJsonObject{{"id", 8}, {"printed", 0}, {"print_requested_at", "2026-03-07 10:30:00"}}});
    refreshNow();
    settle();

    QCOMPARE(m_watch->printStarts, (QList<qint64>{8, 8}));
    QCOMPARE(m_desk->newOrderSignal(), 2);
    QCOMPARE(*m_sounds, 2);
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), (QStringList{"8", "8"}));
    QVERIFY(m_printer->waitForJobs(2));
    QCOMPARE(jobDifference(1, 8), QString());
}

void AutoPrintingTest::guardWindowHoldsBackSecondPrint_data() {
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("window");
    QTest::newRow("10 s interval, at least a minute") << 10 << 60;
    QTest::newRow("30 s interval") << 30 << 60;
    QTest::newRow("45 s interval") << 45 << 90;
    QTest::newRow("120 s interval") << 120 << 240;
}

void AutoPrintingTest::guardWindowHoldsBackSecondPrint() {
    QFETCH(int, interval);
    QFETCH(int, window);
    m_shop->addOrders({todayOrder(9)});
    writePreferences(shopPreferences(*m_shop, {{"refresh_interval_seconds", interval}}),
                     networkPrinter(m_printer->port()));
    startDesk();
    settle();
    QCOMPARE(m_watch->printStarts, QList<qint64>{9});

    // The shop still says unprinted under the same print key, as a shop whose reply lags would.
    m_shop->addOrders({QJsonObject{{"id", 9}, {"printed", 0}}});
    m_clock->advance(std::chrono::seconds(window - 1));
    settle();
    refreshNow();
    settle();
    QCOMPARE(m_watch->printStarts, QList<qint64>{9});
    QVERIFY(shownOrder(*m_desk, 9));

    m_clock->advance(1s);
    settle();
    refreshNow();
    settle();
    QCOMPARE(m_watch->printStarts, (QList<qint64>{9, 9}));
    QVERIFY(m_printer->waitForJobs(2));
}

void AutoPrintingTest::failedTicketStopsTheRunAndIsTriedFirstNextTime() {
    m_shop->addOrders({todayOrder(1), todayOrder(2), todayOrder(3)});
    writePreferences(shopPreferences(*m_shop), networkPrinter(m_printer->port()));
    m_gate->hold();
    startDesk(m_gate->service());

    // The first ticket is on the paper; the printer is switched off before the second.
    QTRY_COMPARE_WITH_TIMEOUT(m_gate->held(), 1, kWaitMs);
    QVERIFY(m_printer->setFault(QStringLiteral("refuse")));
    m_gate->release();
    settle();

    QCOMPARE(m_watch->printStarts, (QList<qint64>{1, 2}));
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), QStringList{"1"});
    const QString reference = m_shop->order(2).ticket().orderReference();
    QVERIFY(m_desk->printError());
    // The printer's message ends a sentence inside this one: its full stop is not doubled.
    QString cause = Language::texts().tcpInjoignable(QStringLiteral("127.0.0.1"), m_printer->port(),
                                                    QStringLiteral("Connection refused"));
    QVERIFY(cause.endsWith(u'.'));
    cause.chop(1);
    QCOMPARE(*m_desk->printError(), Language::texts().impressionCommandeEchouee(reference, cause));
    QVERIFY(shownOrder(*m_desk, 1)->printed());
    QVERIFY(!shownOrder(*m_desk, 2)->printed());
    QVERIFY(!shownOrder(*m_desk, 3)->printed());

    QVERIFY(m_printer->setFault(QStringLiteral("none")));
    refreshNow();
    settle();
    QCOMPARE(m_watch->printStarts, (QList<qint64>{1, 2, 2, 3}));
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), (QStringList{"1", "2", "3"}));
    QVERIFY(!m_desk->printError());
    QVERIFY(m_printer->waitForJobs(3));
    QCOMPARE(jobDifference(1, 2), QString());
    QCOMPARE(jobDifference(2, 3), QString());
}

void AutoPrintingTest::failureNoticeClearsOnceNothingIsLeftToPrint_data() {
    QTest::addColumn<QJsonObject>("change");
    QTest::newRow("printed by the shop") << QJsonObject{{"id", 16}, {"printed", 1}};
    QTest::newRow("moved to an excluded state") << QJsonObject{{"id", 16}, {"state_id", 6}};
}

void AutoPrintingTest::failureNoticeClearsOnceNothingIsLeftToPrint() {
    QFETCH(QJsonObject, change);
    QVERIFY(m_printer->setFault(QStringLiteral("refuse")));
    m_shop->addOrders({todayOrder(16)});
    writePreferences(shopPreferences(*m_shop), networkPrinter(m_printer->port()));
    startDesk();
    settle();
    QVERIFY(m_desk->printError());

    // The printer is still off, but the order is no longer the desk's to print.
    m_shop->addOrders({change});
    refreshNow();
    settle();

    QVERIFY2(!m_desk->printError(), qPrintable(m_desk->printError().value_or(QString())));
    QCOMPARE(m_watch->printStarts, QList<qint64>{16});
}

void AutoPrintingTest::reprintUnderWayIsNotPrintedAgainByARefresh() {
    // The automatic print fails: the order stays unprinted at the shop.
    QVERIFY(m_printer->setFault(QStringLiteral("refuse")));
    m_shop->addOrders({todayOrder(17)});
    writePreferences(shopPreferences(*m_shop), networkPrinter(m_printer->port()));
    startDesk(m_gate->service());
    settle();
    QVERIFY(m_desk->printError());
    QVERIFY(m_printer->setFault(QStringLiteral("none")));

    // The staff prints it by hand, and a refresh reaches it while that ticket is under way.
    m_gate->hold();
    const auto reprinted = follow(m_desk->reprint(*shownOrder(*m_desk, 17)));
    QTRY_COMPARE_WITH_TIMEOUT(m_gate->held(), 1, kWaitMs);
    refreshNow();
    m_gate->release();
    QTRY_VERIFY_WITH_TIMEOUT(reprinted->done, kWaitMs);
    QVERIFY2(!reprinted->error, qPrintable(reprinted->error.value_or(QString())));
    settle();

    // The watch of print starts cannot see a second print of an id already printing; the shop and
    // the printer can.
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), QStringList{"17"});
    QVERIFY(m_printer->waitForJobs(1));
    QCOMPARE(m_printer->jobFiles().size(), 1);
    QVERIFY(!m_desk->printError());
}

void AutoPrintingTest::printerWarningIsShownAndTheOrderCountsPrinted_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("warns");
    QTest::addColumn<PrinterStatus>("status");
    QTest::newRow("cover open") << "cover-open" << true << PrinterStatus{.offline = true, .coverOpen = true};
    QTest::newRow("paper out") << "paper-out" << true
                               << PrinterStatus{.offline = true, .paperOut = true, .paperNearEnd = true};
    QTest::newRow("offline") << "offline" << true << PrinterStatus{.offline = true};
    QTest::newRow("paper near its end") << "paper-near-end" << false << PrinterStatus{.paperNearEnd = true};
}

void AutoPrintingTest::printerWarningIsShownAndTheOrderCountsPrinted() {
    QFETCH(QString, state);
    QFETCH(bool, warns);
    QFETCH(PrinterStatus, status);
    QVERIFY(m_printer->setState(state));
    m_shop->addOrders({todayOrder(11)});
    writePreferences(shopPreferences(*m_shop), networkPrinter(m_printer->port()));

    startDesk();
    settle();

    QCOMPARE(m_watch->printStarts, QList<qint64>{11});
    QVERIFY(shownOrder(*m_desk, 11)->printed());
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), QStringList{"11"});
    if (warns) {
        const QString reference = m_shop->order(11).ticket().orderReference();
        QCOMPARE(m_desk->printError(), std::optional<QString>(Language::texts().ticketEnvoyeVerifiez(
                                           reference, status.description())));
    } else {
        QCOMPARE(m_desk->printError(), std::nullopt);
    }
}

void AutoPrintingTest::failedMarkKeepsTheOrderPrintedAndIsSentAgainWithoutSecondTicket() {
    QVERIFY(m_shop->setFault({{"action", "mark_printed"}, {"mode", "refuse"}}));
    m_shop->addOrders({todayOrder(12)});
    writePreferences(shopPreferences(*m_shop), networkPrinter(m_printer->port()));
    startDesk();
    settle();
    QCOMPARE(m_watch->printStarts, QList<qint64>{12});
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), QStringList{"12"});
    QVERIFY(shownOrder(*m_desk, 12)->printed());
    QVERIFY(!m_shop->order(12).printed());
    QVERIFY(!m_desk->printError());

    // Next cycle: the mark goes again, the order still shows printed, no second ticket.
    m_clock->advance(30s);
    settle();
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), (QStringList{"12", "12"}));
    QVERIFY(shownOrder(*m_desk, 12)->printed());
    QCOMPARE(m_watch->printStarts, QList<qint64>{12});

    // Well past the guard window the mark still fails: this desk printed it, so no second ticket.
    m_clock->advance(60s);
    settle();
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted).size(), 3);
    QCOMPARE(m_watch->printStarts, QList<qint64>{12});

    // The shop takes the mark again. The list it answered was read before: still no second ticket.
    QVERIFY(m_shop->setFault({{"action", "mark_printed"}, {"mode", "none"}}));
    m_clock->advance(30s);
    settle();
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted).size(), 4);
    QVERIFY(m_shop->order(12).printed());
    QCOMPARE(m_watch->printStarts, QList<qint64>{12});

    // Once the shop has it, nothing is pending any more.
    m_clock->advance(30s);
    settle();
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted).size(), 4);
    QCOMPARE(m_watch->printStarts, QList<qint64>{12});
    QVERIFY(m_printer->waitForJobs(1));
    QCOMPARE(m_printer->jobFiles().size(), 1);
}

void AutoPrintingTest::pendingMarkIsNotSentForANewPrintRequest() {
    QVERIFY(m_shop->setFault({{"action", "mark_printed"}, {"mode", "refuse"}}));
    m_shop->addOrders({todayOrder(14)});
    writePreferences(shopPreferences(*m_shop), networkPrinter(m_printer->port()));
    startDesk();
    settle();
    QVERIFY(m_printer->waitForJobs(1));
    QVERIFY(!m_shop->order(14).printed());

    // The shop asks for the ticket again while the first mark is still pending; the shop would take
    // a mark now, but the printer is off.
    m_shop->addOrders(
        {QJsonObject{{"id", 14}, {"printed", 0}, {"print_requested_at", "2026-03-07 10:30:00"}}});
    QVERIFY(m_shop->setFault({{"action", "mark_printed"}, {"mode", "none"}}));
    QVERIFY(m_printer->setFault("refuse"));
    refreshNow();
    settle();
    QVERIFY(m_desk->printError());
    // The earlier ticket's mark must not answer the new request: its ticket has not come out.
    QVERIFY(!m_shop->order(14).printed());

    // Printer back: the new request is printed and marked.
    QVERIFY(m_printer->setFault("none"));
    m_clock->advance(30s);
    settle();
    QVERIFY(m_printer->waitForJobs(2));
    QCOMPARE(m_printer->jobFiles().size(), 2);
    QVERIFY(m_shop->order(14).printed());
    QVERIFY(!m_desk->printError());
}

void AutoPrintingTest::pendingMarkIsNotSentOnceTheShopReportsTheOrderPrinted() {
    QVERIFY(m_shop->setFault({{"action", "mark_printed"}, {"mode", "refuse"}}));
    m_shop->addOrders({todayOrder(18)});
    writePreferences(shopPreferences(*m_shop), networkPrinter(m_printer->port()));
    startDesk();
    settle();
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), QStringList{"18"});

    // The shop records the print by other means: the mark has nothing left to tell it.
    m_shop->addOrders({QJsonObject{{"id", 18}, {"printed", 1}}});
    refreshNow();
    settle();

    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), QStringList{"18"});
    QVERIFY(shownOrder(*m_desk, 18)->printed());
    QCOMPARE(m_watch->printStarts, QList<qint64>{18});
}

void AutoPrintingTest::withoutPrinterOrdersAreAnnouncedButNotPrinted() {
    m_shop->addOrders({todayOrder(13)});
    writePreferences(shopPreferences(*m_shop));
    startDesk();
    settle();

    QVERIFY(!m_desk->printerConfig());
    QCOMPARE(*m_sounds, 1);
    QCOMPARE(m_desk->newOrderSignal(), 1);
    QCOMPARE(m_watch->printStarts, QList<qint64>());
    QVERIFY(!m_desk->printError());
    QVERIFY(!shownOrder(*m_desk, 13)->printed());
    QCOMPARE(requestCount(*m_shop, kMarkPrinted), 0);
}

void AutoPrintingTest::switchingOffMidRunFinishesTheTicketUnderWayOnly() {
    m_shop->addOrders({todayOrder(14), todayOrder(15)});
    const PrinterConfig printer = networkPrinter(m_printer->port());
    writePreferences(shopPreferences(*m_shop), printer);
    m_gate->hold();
    startDesk(m_gate->service());
    QTRY_COMPARE_WITH_TIMEOUT(m_gate->held(), 1, kWaitMs);

    writePreferences(shopPreferences(*m_shop, {{"auto_print_enabled", false}}), printer);
    const auto reloaded = follow(m_desk->reloadSettings());
    QTRY_VERIFY_WITH_TIMEOUT(reloaded->done, kWaitMs);
    QVERIFY(!m_desk->autoPrintEnabled());
    m_gate->release();
    settle();

    QCOMPARE(m_watch->printStarts, QList<qint64>{14});
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), QStringList{"14"});
    QVERIFY(shownOrder(*m_desk, 14)->printed());
    QVERIFY(!shownOrder(*m_desk, 15)->printed());
    QVERIFY(!m_desk->printError());
    QVERIFY(m_printer->waitForJobs(1));
    QCOMPARE(jobDifference(0, 14), QString());
}

void AutoPrintingTest::reprintPressedWhileTheSameTicketPrintsGivesOneTicket() {
    m_shop->addOrders({todayOrder(21)});
    writePreferences(shopPreferences(*m_shop), networkPrinter(m_printer->port()));
    m_gate->hold();
    startDesk(m_gate->service());
    QTRY_COMPARE_WITH_TIMEOUT(m_gate->held(), 1, kWaitMs);

    // The staff presses the card's print button twice while automatic printing has the ticket at
    // the printer.
    const auto first = follow(m_desk->reprint(*shownOrder(*m_desk, 21)));
    const auto second = follow(m_desk->reprint(*shownOrder(*m_desk, 21)));
    m_gate->release();
    QTRY_VERIFY_WITH_TIMEOUT(first->done && second->done, kWaitMs);
    QVERIFY2(!first->error && !second->error, qPrintable(first->error.value_or(second->error.value_or(QString()))));
    settle();

    QCOMPARE(m_gate->held(), 1);
    QVERIFY(m_printer->waitForJobs(1));
    QCOMPARE(m_printer->jobFiles().size(), 1);
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), QStringList{"21"});

    // Once that ticket is out, a press prints a ticket of its own.
    const auto later = follow(m_desk->reprint(*shownOrder(*m_desk, 21)));
    QTRY_VERIFY_WITH_TIMEOUT(later->done, kWaitMs);
    QVERIFY(!later->error);
    QVERIFY(m_printer->waitForJobs(2));
}

void AutoPrintingTest::reprintOfANewerRequestDoesNotWaitForTheOlderTicket() {
    m_shop->addOrders({todayOrder(22)});
    writePreferences(shopPreferences(*m_shop), networkPrinter(m_printer->port()));
    m_gate->hold();
    startDesk(m_gate->service());
    QTRY_COMPARE_WITH_TIMEOUT(m_gate->held(), 1, kWaitMs);

    // While that ticket is at the printer the shop asks for the order again, and the staff press
    // print on the card that shows the new request: it is a ticket of its own, which the older one's
    // end (its printed mark still on its way) must not keep waiting.
    m_shop->addOrders({QJsonObject{{"id", 22}, {"printed", 0}, {"print_requested_at", "2026-03-07 10:30:00"}}});
    refreshNow();
    const auto reprinted = follow(m_desk->reprint(*shownOrder(*m_desk, 22)));
    m_gate->release();
    QTRY_VERIFY_WITH_TIMEOUT(reprinted->done, kWaitMs);
    QVERIFY2(!reprinted->error, qPrintable(reprinted->error.value_or(QString())));
    settle();
    refreshNow();
    settle();

    QVERIFY(m_printer->waitForJobs(2));
    QCOMPARE(m_printer->jobFiles().size(), 2);
    QVERIFY(m_shop->order(22).printed());
}

void AutoPrintingTest::deskStartedAgainSendsPendingMarksAndPrintsOnlyNewRequests() {
    QVERIFY(m_shop->setFault({{"action", "mark_printed"}, {"mode", "refuse"}}));
    m_shop->addOrders({todayOrder(31), todayOrder(32), todayOrder(33)});
    writePreferences(shopPreferences(*m_shop), networkPrinter(m_printer->port()));
    startDesk();
    settle();
    QVERIFY(m_printer->waitForJobs(3));
    QVERIFY(!m_shop->order(31).printed());

    // The desk goes; meanwhile the shop asks for 32 again, takes marks again, and long past any
    // guard window the desk comes back.
    m_watch.reset();
    m_desk.reset();
    m_shop->addOrders({QJsonObject{{"id", 32}, {"printed", 0}, {"print_requested_at", "2026-03-07 11:00:00"}}});
    QVERIFY(m_shop->setFault({{"action", "mark_printed"}, {"mode", "none"}}));
    m_clock->advance(1h);
    startDesk();
    settle();

    QCOMPARE(m_watch->printStarts, QList<qint64>{32});
    QVERIFY(m_printer->waitForJobs(4));
    QCOMPARE(m_printer->jobFiles().size(), 4);
    QCOMPARE(jobDifference(3, 32), QString());
    for (const qint64 id : {31, 32, 33})
        QVERIFY(m_shop->order(id).printed());
    // The earlier ticket's mark of 32 is not sent for the new request: that one is marked once printed.
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted).mid(3), (QStringList{"31", "33", "32"}));
}

void AutoPrintingTest::unusableLedgerFileIsShownOnceAndPrintingGoesOn() {
    QVERIFY(QDir().mkpath(ledgerFile()));
    m_shop->addOrders({todayOrder(41)});
    writePreferences(shopPreferences(*m_shop), networkPrinter(m_printer->port()));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Print ledger .+print-ledger.sqlite cannot be used: .+")));
    startDesk();
    settle();

    QVERIFY(m_printer->waitForJobs(1));
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), QStringList{"41"});
    const std::optional<QString> problem = m_desk->ledgerProblem();
    QVERIFY(problem);
    QVERIFY2(problem->startsWith(QStringLiteral("Print record ") + QDir::toNativeSeparators(ledgerFile()) +
                                 QStringLiteral(" cannot be used: ")),
             qPrintable(*problem));
}

void AutoPrintingTest::todaysOrdersArePrintedWhileAnotherDayIsShown() {
    m_shop->addOrders({QJsonObject{{"id", 20}, {"order_date", "2026-03-06 18:00:00"}, {"printed", 1}}});
    writePreferences(shopPreferences(*m_shop), networkPrinter(m_printer->port()));
    startDesk();
    settle();
    const auto shown = follow(m_desk->setDate(QDate(2026, 3, 6)));
    QTRY_VERIFY_WITH_TIMEOUT(shown->done, kWaitMs);

    m_shop->addOrders({todayOrder(21)});
    refreshNow();
    settle();

    QCOMPARE(m_watch->printStarts, QList<qint64>{21});
    QCOMPARE(m_desk->newOrderSignal(), 1);
    QCOMPARE(*m_sounds, 1);
    QCOMPARE(m_desk->orders().size(), 1);
    QCOMPARE(m_desk->orders().first()->id(), 20);
    QCOMPARE(requestedIds(*m_shop, kMarkPrinted), QStringList{"21"});
}

QTEST_MAIN(AutoPrintingTest)

#include "tst_auto_printing.moc"
