// The alarm fed by the real order desk: the demo shop, the virtual printer, the manual clock.

#include "support/desk_fixture.h"
#include "l10n/language.h"
#include "support/demo_shop_process.h"
#include "support_printer/virtual_printer_process.h"

#include <memory>
#include <QSignalSpy>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

class AlarmCausesTest : public DeskTest {
    Q_OBJECT

private slots:
    void init() {
        DeskTest::init();
        m_printer = std::make_unique<VirtualPrinterProcess>();
        QVERIFY2(m_printer->start(), qPrintable(m_printer->errorString()));
    }
    void cleanup() {
        DeskTest::cleanup();
        m_printer.reset();
    }

    // The order that printed before the printer went is not among those named; those after the
    // one that failed are, since they cannot print either.
    void printerOffNamesTheOrdersNotPrintedUntilTheyPrint() {
        m_shop->addOrders({todayOrder(1), todayOrder(2), todayOrder(3)});
        writePreferences(shopPreferences(*m_shop), networkPrinter(m_printer->port()));
        m_gate->hold();
        startDesk(m_gate->service());
        QSignalSpy backToNormal(m_desk.get(), &OrdersController::backToNormal);
        QTRY_COMPARE_WITH_TIMEOUT(m_gate->held(), 1, kWaitMs);
        QVERIFY(m_printer->setFault(QStringLiteral("refuse")));
        m_gate->release();
        settle();

        const Alarm& alarm = m_desk->alarm();
        QVERIFY(alarm.raised());
        QVERIFY(alarm.printFailure());
        QCOMPARE(alarm.printFailure()->orders, (QStringList{m_shop->order(2).ticket().orderReference(),
                                                           m_shop->order(3).ticket().orderReference()}));
        QCOMPARE(alarm.printFailure()->day, QStringLiteral("2026-03-07"));
        QVERIFY2(alarm.printFailure()->reason.contains(QStringLiteral("Connection refused")),
                 qPrintable(alarm.printFailure()->reason));
        QCOMPARE(*m_alarms, 1);

        // The next refresh finds the printer still off: the alarm stands and sounds again.
        m_clock->advance(30s);
        settle();
        QVERIFY(alarm.raised());
        QCOMPARE(*m_alarms, 2);
        QCOMPARE(backToNormal.size(), 0);

        QVERIFY(m_printer->setFault(QStringLiteral("none")));
        refreshNow();
        settle();
        QVERIFY(!alarm.raised());
        QCOMPARE(backToNormal.size(), 1);
        m_clock->advance(60s);
        settle();
        QCOMPARE(*m_alarms, 2);
    }

    // The printer took the ticket but reports it cannot print: the ticket may not have come out.
    void ticketTakenByAPrinterInFaultCountsNotPrinted() {
        QVERIFY(m_printer->setState(QStringLiteral("paper-out")));
        m_shop->addOrders({todayOrder(11)});
        writePreferences(shopPreferences(*m_shop), networkPrinter(m_printer->port()));
        startDesk();
        settle();
        QSignalSpy backToNormal(m_desk.get(), &OrdersController::backToNormal);

        const Alarm& alarm = m_desk->alarm();
        QVERIFY(alarm.raised());
        QCOMPARE(alarm.printFailure()->orders, QStringList{m_shop->order(11).ticket().orderReference()});
        QCOMPARE(alarm.printFailure()->reason,
                 (PrinterStatus{.offline = true, .paperOut = true, .paperNearEnd = true}.description()));

        // Paper is back: the next ticket comes out cleanly, so the printer works again.
        QVERIFY(m_printer->setState(QStringLiteral("ready")));
        m_shop->addOrders({todayOrder(12)});
        refreshNow();
        settle();
        QVERIFY(!alarm.raised());
        QCOMPARE(backToNormal.size(), 1);
    }

    void shopUnreachableRaisesTheAlarmAfterTwoMinutes() {
        writePreferences(shopPreferences(*m_shop), networkPrinter(m_printer->port()));
        startDesk();
        settle();
        QVERIFY(m_shop->setFault({{"action", "*"}, {"mode", "drop"}}));
        const Alarm& alarm = m_desk->alarm();

        // Refreshes fail every 30 s; the first failure starts the count.
        for (int cycle = 0; cycle < 4; ++cycle) {
            m_clock->advance(30s);
            settle();
            QVERIFY(m_desk->shopError());
            QVERIFY(!alarm.raised());
        }
        m_clock->advance(30s);
        settle();
        QVERIFY(alarm.raised());
        QVERIFY(alarm.shopError());
        QVERIFY(!alarm.printFailure());
        QCOMPARE(*m_alarms, 1);

        QVERIFY(m_shop->setFault({{"action", "*"}, {"mode", "none"}}));
        refreshNow();
        settle();
        QVERIFY(!alarm.raised());
    }

private:
    std::unique_ptr<VirtualPrinterProcess> m_printer;
};

QTEST_MAIN(AlarmCausesTest)
#include "tst_alarm_causes.moc"
