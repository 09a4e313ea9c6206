// The desk's record of its prints: print keys, the guard window and the marks still to send.

#include "models/brevalo_order.h"
#include "services/print_ledger.h"

#include <chrono>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(BrevaloOrder)

namespace {

BrevaloOrder order(qint64 id, const QJsonObject& more = {}) {
    QJsonObject fields{
        {"id", id}, {"id_order", 1000 + id}, {"order_date", "2026-03-07 10:00:00"}, {"printed", 0}};
    for (auto field = more.begin(); field != more.end(); ++field)
        fields.insert(field.key(), field.value());
    return BrevaloOrder::fromJson(fields);
}

// The order after the shop asked for its ticket again.
BrevaloOrder printRequestedAgain(qint64 id) {
    return order(id, {{"print_requested_at", "2026-03-07 10:30:00"}});
}

} // namespace

class PrintLedgerTest : public QObject {
    Q_OBJECT

private slots:
    void guardWindowHoldsBackTheSamePrintKey_data();
    void guardWindowHoldsBackTheSamePrintKey();
    void onlyANewPrintRequestMakesANewPrintKey_data();
    void onlyANewPrintRequestMakesANewPrintKey();
    void pendingMarksKeepThePrintOrder_data();
    void pendingMarksKeepThePrintOrder();
};

void PrintLedgerTest::guardWindowHoldsBackTheSamePrintKey_data() {
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("window");
    QTest::newRow("10 s interval, at least a minute") << 10 << 60;
    QTest::newRow("30 s interval") << 30 << 60;
    QTest::newRow("45 s interval") << 45 << 90;
    QTest::newRow("hour interval") << 3600 << 7200;
}

void PrintLedgerTest::guardWindowHoldsBackTheSamePrintKey() {
    QFETCH(int, interval);
    QFETCH(int, window);
    const std::chrono::milliseconds guard = PrintLedger::guardWindow(std::chrono::seconds(interval));
    const std::chrono::milliseconds printedAt = 5000s;
    PrintLedger ledger;
    QVERIFY(!ledger.printedRecently(order(1), printedAt, guard));

    ledger.recordPrinted(order(1), printedAt);

    QVERIFY(ledger.printedRecently(order(1), printedAt, guard));
    QVERIFY(ledger.printedRecently(order(1), printedAt + std::chrono::seconds(window) - 1ms, guard));
    QVERIFY(!ledger.printedRecently(order(1), printedAt + std::chrono::seconds(window), guard));
    // Printed all the same, however long ago: a pending mark still belongs to this ticket.
    QVERIFY(ledger.hasPrinted(order(1)));
}

void PrintLedgerTest::onlyANewPrintRequestMakesANewPrintKey_data() {
    QTest::addColumn<BrevaloOrder>("later");
    QTest::addColumn<bool>("samePrintKey");
    QTest::newRow("reported printed by the shop") << order(1, {{"printed", 1}}) << true;
    QTest::newRow("moved to another state") << order(1, {{"state_id", 6}}) << true;
    QTest::newRow("ready e-mail sent") << order(1, {{"ready_sent", "2026-03-07 11:00:00"}}) << true;
    QTest::newRow("asked to print again") << printRequestedAgain(1) << false;
    QTest::newRow("another order") << order(2) << false;
}

void PrintLedgerTest::onlyANewPrintRequestMakesANewPrintKey() {
    QFETCH(BrevaloOrder, later);
    QFETCH(bool, samePrintKey);
    PrintLedger ledger;
    ledger.recordSeen(order(1));
    ledger.recordPrinted(order(1), 1000s);

    QCOMPARE(ledger.hasSeen(later), samePrintKey);
    QCOMPARE(ledger.hasPrinted(later), samePrintKey);
    QCOMPARE(ledger.printedRecently(later, 1001s, 60s), samePrintKey);
}

void PrintLedgerTest::pendingMarksKeepThePrintOrder_data() {
    // Steps "print ID", "print ID again" (after a new print request), "sent ID" (the shop took the
    // mark) and "forget ID" (the mark no longer applies).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<qint64>>("pending");
    QTest::newRow("in the order printed, not by id")
        << QStringList{"print 7", "print 3", "print 5"} << QList<qint64>{7, 3, 5};
    QTest::newRow("a mark acknowledged")
        << QStringList{"print 7", "print 3", "print 5", "sent 3"} << QList<qint64>{7, 5};
    QTest::newRow("a mark made moot") << QStringList{"print 7", "print 3", "forget 7"} << QList<qint64>{3};
    QTest::newRow("a new request keeps its place")
        << QStringList{"print 7", "print 3", "print 7 again"} << QList<qint64>{7, 3};
    QTest::newRow("a new request after the mark went")
        << QStringList{"print 7", "print 3", "sent 7", "print 7 again"} << QList<qint64>{3, 7};
    QTest::newRow("an unknown id changes nothing")
        << QStringList{"print 7", "sent 4", "forget 5"} << QList<qint64>{7};
}

void PrintLedgerTest::pendingMarksKeepThePrintOrder() {
    QFETCH(QStringList, steps);
    QFETCH(QList<qint64>, pending);
    PrintLedger ledger;
    std::chrono::milliseconds now = 1000s;
    for (const QString& step : std::as_const(steps)) {
        const QStringList words = step.split(u' ');
        const qint64 id = words.at(1).toLongLong();
        if (words.at(0) == u"print")
            ledger.recordPrinted(words.size() > 2 ? printRequestedAgain(id) : order(id), now += 1s);
        else if (words.at(0) == u"sent")
            ledger.markSent(id);
        else
            ledger.forgetMark(id);
    }

    QCOMPARE(ledger.pendingMarks(), pending);
    for (const qint64 id : {3, 4, 5, 7})
        QCOMPARE(ledger.hasPendingMark(id), pending.contains(id));
}

QTEST_GUILESS_MAIN(PrintLedgerTest)

#include "tst_print_ledger.moc"
