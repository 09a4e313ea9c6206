// The desk's waits outliving the desk: disposed or destroyed while the shop, the printer or the
// credential store is still to answer. Run under AddressSanitizer, these show that nothing touches
// a desk that is gone.

#include "support/desk_fixture.h"
#include "support/demo_shop_process.h"
#include "support/task_outcome.h"
#include "support_printer/virtual_printer_process.h"

#include <functional>
#include <QCoroSignal>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

// A credential store that answers when the test says so.
class KeyGate : public QObject {
    Q_OBJECT

public:
    // Set when read starts, so a test can check that the desk is waiting on the store before it
    // acts.
    bool asked = false;
    QString key;

    // The key is stored before the signal, so the resumed read sees the new value.
    void answer(const QString& value) {
        key = value;
        emit answered();
    }

    // Suspends until answered() is emitted; the QPointer is checked after resuming, so a gate
    // destroyed while waiting gives an empty key.
    static QCoro::Task<QString> read(QPointer<KeyGate> gate) {
        gate->asked = true;
        co_await qCoro(gate.data(), &KeyGate::answered);
        co_return gate ? gate->key : QString();
    }

signals:
    void answered();
};

using Action = std::function<std::shared_ptr<Outcome<void>>(OrdersController&, const BrevaloOrder&)>;

// Drops the task's value, so a Task<T> can go through follow() as an Outcome<void> and fit the
// Action type.
template <typename T> QCoro::Task<> ignoringValue(QCoro::Task<T> task) {
    co_await std::move(task);
}

} // namespace

// Lets the QTest data column hold the std::function type.
Q_DECLARE_METATYPE(Action)

class OrdersLifetimeTest : public DeskTest {
    Q_OBJECT

private slots:
    void disposedDeskFinishesItsRefreshWithoutNotifying();
    void deskDestroyedWhileTheShopIsToAnswerARefresh();
    void deskDestroyedWhileATicketIsUnderWay_data();
    void deskDestroyedWhileATicketIsUnderWay();
    void deskDestroyedWhileAnActionWaits_data();
    void deskDestroyedWhileAnActionWaits();
    void deskDestroyedWhileTheKeyIsRead();
};

void OrdersLifetimeTest::disposedDeskFinishesItsRefreshWithoutNotifying() {
    m_shop->addOrders({todayOrder(1, "10:00:00", {{"printed", 1}})});
    writePreferences(shopPreferences(*m_shop));
    startDesk();
    if (QTest::currentTestFailed())
        return;
    // One timer runs once the desk has started; dispose() must stop it.
    QCOMPARE(m_clock->activeTimers(), 1);

    // Only the next "info" is held for 300 ms, so the refresh is still loading when dispose() is
    // called.
    QVERIFY(m_shop->setFault({{"action", "info"}, {"mode", "delay"}, {"delay_ms", 300}, {"times", 1}}));
    const auto refreshed = follow(m_desk->refresh());
    QVERIFY(m_desk->loading());
    const int changes = m_watch->changes;
    const int countdownChanges = m_watch->countdownChanges;
    m_desk->dispose();
    QCOMPARE(m_clock->activeTimers(), 0);

    // The refresh still finishes and loading drops, but a disposed desk announces no change and no
    // countdown.
    QTRY_VERIFY_WITH_TIMEOUT(refreshed->done, kWaitMs);
    QVERIFY(!m_desk->loading());
    QCOMPARE(m_watch->changes, changes);
    QCOMPARE(m_watch->countdownChanges, countdownChanges);

    // From now on nothing moves: no tick, no refresh, no request.
    const qsizetype requests = m_shop->requests().size();
    m_clock->advance(60s);
    m_desk->tick();
    // After dispose() a refresh is done at once, without any request.
    const auto again = follow(m_desk->refresh());
    QVERIFY(again->done);
    QCOMPARE(m_shop->requests().size(), requests);
    QCOMPARE(m_watch->changes, changes);
    QCOMPARE(m_watch->countdownChanges, countdownChanges);
}

void OrdersLifetimeTest::deskDestroyedWhileTheShopIsToAnswerARefresh() {
    writePreferences(shopPreferences(*m_shop));
    startDesk();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_shop->setFault({{"action", "orders"}, {"mode", "delay"}, {"delay_ms", 300}, {"times", 1}}));
    const auto refreshed = follow(m_desk->refresh());
    // The second "orders" request is the one from this refresh (the first came at start-up), so
    // the desk is destroyed while that request waits on the shop.
    QTRY_COMPARE_WITH_TIMEOUT(requestCount(*m_shop, QStringLiteral("orders")), 2, kWaitMs);

    m_watch.reset();
    m_desk.reset();
    QTRY_VERIFY_WITH_TIMEOUT(refreshed->done, kWaitMs);
    // The refresh ends without an error even though its desk is gone.
    QVERIFY(!refreshed->error);
}

void OrdersLifetimeTest::deskDestroyedWhileATicketIsUnderWay_data() {
    QTest::addColumn<bool>("automatic");
    QTest::newRow("automatic printing") << true;
    QTest::newRow("reprint") << false;
}

void OrdersLifetimeTest::deskDestroyedWhileATicketIsUnderWay() {
    QFETCH(bool, automatic);
    VirtualPrinterProcess printer;
    QVERIFY2(printer.start(), qPrintable(printer.errorString()));
    // Printed 0 lets the desk print on its own; printed 1 leaves only the explicit reprint to
    // print.
    m_shop->addOrders({todayOrder(2, "10:00:00", {{"printed", automatic ? 0 : 1}})});
    const PrinterConfig config = networkPrinter(printer.port());
    writePreferences(shopPreferences(*m_shop), config);
    // The gate holds the print job, so the ticket is still under way when the desk is destroyed.
    m_gate->hold();
    startDesk(m_gate->service());
    if (QTest::currentTestFailed())
        return;

    std::shared_ptr<Outcome<std::optional<PrinterStatus>>> reprinted;
    if (!automatic)
        reprinted = follow(m_desk->reprint(*shownOrder(*m_desk, 2)));
    // Waits until the one ticket has reached the gate.
    QTRY_COMPARE_WITH_TIMEOUT(m_gate->held(), 1, kWaitMs);

    m_watch.reset();
    m_desk.reset();
    m_gate->release();
    // The print queue is one for the whole program: a later job ends after the one under way.
    const auto witness = follow(PrinterService().printText(config, QStringLiteral("témoin")));
    QTRY_VERIFY_WITH_TIMEOUT(witness->done, kWaitMs);
    QVERIFY(!witness->error);
    if (reprinted) {
        QTRY_VERIFY_WITH_TIMEOUT(reprinted->done, kWaitMs);
        QVERIFY(!reprinted->error);
    }
    // Two jobs: the held ticket and the witness.
    QVERIFY(printer.waitForJobs(2));
    // The desk that printed is gone: nobody is left to tell the shop.
    QCOMPARE(requestCount(*m_shop, QStringLiteral("mark_printed")), 0);
}

void OrdersLifetimeTest::deskDestroyedWhileAnActionWaits_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<Action>("start");
    QTest::newRow("state change") << "change_status"
                                  << Action([](OrdersController& desk, const BrevaloOrder& order) {
                                         return follow(desk.changeStatus(
                                             order,
                                             OrderStatus::fromJson(QJsonObject{{"id_order_state", 3}})));
                                     });
    QTest::newRow("ready e-mail") << "send_ready"
                                  << Action([](OrdersController& desk, const BrevaloOrder& order) {
                                         // sendReady's value is dropped so that this row fits the
                                         // Action type.
                                         return follow(ignoringValue(desk.sendReady(order)));
                                     });
    QTest::newRow("closing for the day")
        << "set_closed_today" << Action([](OrdersController& desk, const BrevaloOrder&) {
               return follow(desk.setOrdersOpenToday(false));
           });
}

void OrdersLifetimeTest::deskDestroyedWhileAnActionWaits() {
    QFETCH(QString, action);
    QFETCH(Action, start);
    m_shop->addOrders({todayOrder(3, "10:00:00", {{"printed", 1}})});
    writePreferences(shopPreferences(*m_shop));
    startDesk();
    if (QTest::currentTestFailed())
        return;
    // Only the first request for this row's action is held for 300 ms.
    QVERIFY(m_shop->setFault({{"action", action}, {"mode", "delay"}, {"delay_ms", 300}, {"times", 1}}));

    // The screen that asked is closed, and the desk with it, before the shop answers.
    const auto acted = start(*m_desk, *shownOrder(*m_desk, 3));
    // Waits until the request has reached the shop, so the desk is destroyed while it is still
    // unanswered.
    QTRY_COMPARE_WITH_TIMEOUT(requestCount(*m_shop, action), 1, kWaitMs);
    m_watch.reset();
    m_desk.reset();

    QTRY_VERIFY_WITH_TIMEOUT(acted->done, kWaitMs);
    // The action's outcome still completes without an error after its desk is gone.
    QVERIFY2(!acted->error, qPrintable(acted->error.value_or(QString())));
}

void OrdersLifetimeTest::deskDestroyedWhileTheKeyIsRead() {
    writePreferences(shopPreferences(*m_shop));
    KeyGate store;
    OrdersControllerDependencies dependencies = testDependencies(m_clock, m_sounds);
    // The QPointer lets read() see whether the store is still alive when it resumes.
    dependencies.readSecurityKey = [gate = QPointer<KeyGate>(&store)] { return KeyGate::read(gate); };
    m_desk = std::make_unique<OrdersController>(std::move(dependencies));

    const auto started = follow(m_desk->init());
    // init() has already reached the key read before returning, which is what lets the desk be
    // destroyed at that point.
    QVERIFY(store.asked);
    m_desk.reset();
    // Answering after the desk is gone resumes the suspended read.
    store.answer(m_shop->key());

    QTRY_VERIFY_WITH_TIMEOUT(started->done, kWaitMs);
    QVERIFY(!started->error);
    // The resumed start-up sends nothing to the shop, since its desk no longer exists.
    QVERIFY(m_shop->requests().isEmpty());
}

QTEST_MAIN(OrdersLifetimeTest)

#include "tst_orders_lifetime.moc"
