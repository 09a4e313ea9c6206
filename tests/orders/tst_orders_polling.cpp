// The desk's polling cycle against the demo shop: settings, countdown, merge and display order,
// refresh failures, the order states and the change of day.

#include "support/desk_fixture.h"
#include "l10n/language.h"
#include "support/demo_shop_process.h"
#include "support/task_outcome.h"

#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

// Action name that `requestCount` matches against the requests the demo shop received, so tests
// can count order fetches separately from other calls.
const QString kOrders = QStringLiteral("orders");

// Collects ids in the desk's display order, so a comparison checks both which orders are shown and
// how they are sorted.
QList<qint64> shownIds(const OrdersController& desk) {
    QList<qint64> ids;
    for (const SharedOrder& order : desk.orders())
        ids.append(order->id());
    return ids;
}

// Returns the raw object behind the shared order with this id, or nullptr. Tests compare these
// pointers across refreshes to tell whether the desk kept the same object or built a new one.
const BrevaloOrder* shownPointer(const OrdersController& desk, qint64 id) {
    for (const SharedOrder& order : desk.orders()) {
        if (order->id() == id)
            return order.get();
    }
    return nullptr;
}

// Unlike `todayOrder`, takes the full date-time string as given, so orders can sit on other days
// or carry a date with no time. `printed` is 1, so the desk has no ticket to print for them.
QJsonObject dayOrder(qint64 id, const QString& dateTime) {
    return {{"id", id}, {"order_date", dateTime}, {"printed", 1}};
}

} // namespace

// Each slot uses the fixture's `m_shop`, `m_desk`, `m_clock` and `m_watch`. The desk reads
// preferences when it starts or when `reloadSettings` runs, so every test writes them before
// `startDesk`.
class OrdersPollingTest : public DeskTest {
    Q_OBJECT

private slots:
    void settingsAreReadWithDefaultsAndBounds_data();
    void settingsAreReadWithDefaultsAndBounds();
    void withoutShopTheCountdownRunsAndSavedSettingsStartPolling();
    void countdownCountsFromTheEndOfEachCycle();
    void heldOrdersKeepTheirIdentityAndAreSortedForDisplay();
    void failingOrderRequestKeepsThePreviousOrdersAndShowsTheError();
    void orderStatesAreFetchedUntilTheShopGivesThem();
    void dayChangeShowsTheNewDayOrKeepsTheChosenOne_data();
    void dayChangeShowsTheNewDayOrKeepsTheChosenOne();
    void dayChosenDuringARefreshIsTheDayShown();
    void computerDateIsTodayWhenTheShopGivesNone();
    void formatDateWritesYearMonthAndDay_data();
    void formatDateWritesYearMonthAndDay();
};

// Each row gives stored preferences and the values the desk must read from them. Out-of-range
// values are clamped to 10..3600 s and 1..120 min, e.g. 7200 becomes 3600. Unreadable values fall
// back to the defaults of 30 s and 5 min.
void OrdersPollingTest::settingsAreReadWithDefaultsAndBounds_data() {
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("switchesOn");

    QTest::newRow("nothing stored") << QVariantMap{} << 30 << 5 << true;
    QTest::newRow("below the bounds")
        << QVariantMap{{"refresh_interval_seconds", 5}, {"screensaver_minutes", 0}} << 10 << 1 << true;
    QTest::newRow("above the bounds")
        << QVariantMap{{"refresh_interval_seconds", 7200}, {"screensaver_minutes", 500}} << 3600 << 120
        << true;
    QTest::newRow("unreadable numbers")
        << QVariantMap{{"refresh_interval_seconds", "soon"}, {"screensaver_minutes", ""}} << 30 << 5 << true;
    // All three switches share the `switchesOn` column, so this one row turns all of them off. The
    // in-range 45 and 12 pass through unchanged.
    QTest::newRow("switches off") << QVariantMap{{"auto_print_enabled", false},
                                                 {"new_order_sound_enabled", false},
                                                 {"screensaver_enabled", false},
                                                 {"refresh_interval_seconds", 45},
                                                 {"screensaver_minutes", 12}}
                                  << 45 << 12 << false;
}

void OrdersPollingTest::settingsAreReadWithDefaultsAndBounds() {
    QFETCH(QVariantMap, stored);
    QFETCH(int, interval);
    QFETCH(int, minutes);
    QFETCH(bool, switchesOn);
    // The printer is stored with every row to show it is read back whatever the other values are.
    const PrinterConfig printer = networkPrinter(9100);
    writePreferences(stored, printer);

    startDesk();
    // `startDesk` reports its own failures through QTest, and returning here keeps later checks
    // off a desk that never started.
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(m_desk->refreshIntervalSeconds(), interval);
    QCOMPARE(m_desk->screensaverMinutes(), minutes);
    QCOMPARE(m_desk->autoPrintEnabled(), switchesOn);
    QCOMPARE(m_desk->soundEnabled(), switchesOn);
    QCOMPARE(m_desk->screensaverEnabled(), switchesOn);
    QCOMPARE(m_desk->printerConfig(), std::optional<PrinterConfig>(printer));
    // The countdown begins at the full interval read from the preferences.
    QCOMPARE(m_desk->secondsToRefresh(), interval);
    // No shop URL: no client, and not an error of the desk.
    QVERIFY(!m_desk->shopConfigured());
    QVERIFY(!m_desk->shopError());
}

void OrdersPollingTest::withoutShopTheCountdownRunsAndSavedSettingsStartPolling() {
    // A key without a URL is a shop not configured as well.
    writePreferences({{"securityKey", m_shop->key()}});
    startDesk();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!m_desk->shopConfigured());
    // The default interval applies because nothing but the key was stored.
    QCOMPARE(m_desk->secondsToRefresh(), 30);

    // 30 s minus 10 s leaves 20.
    m_clock->advance(10s);
    QCOMPARE(m_desk->secondsToRefresh(), 20);
    // Due: nothing to ask, the countdown starts again.
    m_clock->advance(20s);
    // At 30 s the cycle is due; it asks nothing and restarts at the full 30, not 0.
    QCOMPARE(m_desk->secondsToRefresh(), 30);
    m_clock->advance(5s);
    QCOMPARE(m_desk->secondsToRefresh(), 25);
    // No request of any kind reached the shop during these cycles.
    QVERIFY(m_shop->requests().isEmpty());
    QVERIFY(!m_desk->shopError());
    QVERIFY(!m_desk->shopInfo());

    // The settings screen saves the shop; coming back to the dashboard polls at once.
    writePreferences(shopPreferences(*m_shop));
    // `follow` tracks the returned task so the test can wait on `done`.
    const auto reloaded = follow(m_desk->reloadSettings());
    QTRY_VERIFY_WITH_TIMEOUT(reloaded->done, kWaitMs);
    QVERIFY(m_desk->shopConfigured());
    // Exactly one orders request: the reload polls at once instead of waiting out the countdown.
    QCOMPARE(requestCount(*m_shop, kOrders), 1);
    QVERIFY(m_desk->shopInfo());
    // The countdown restarts from the full interval after that poll.
    QCOMPARE(m_desk->secondsToRefresh(), 30);
}

void OrdersPollingTest::countdownCountsFromTheEndOfEachCycle() {
    writePreferences(shopPreferences(*m_shop));
    startDesk();
    if (QTest::currentTestFailed())
        return;
    // Starting with a configured shop polls once straight away.
    QCOMPARE(requestCount(*m_shop, kOrders), 1);
    QCOMPARE(m_desk->secondsToRefresh(), 30);
    // Baseline of the general change count, used to show that countdown ticks emit only countdown
    // changes.
    const int changesBefore = m_watch->changes;

    m_clock->advance(1s);
    QCOMPARE(m_desk->secondsToRefresh(), 29);
    // 1 s + 28 s = 29 s elapsed, leaving 1 s.
    m_clock->advance(28s);
    QCOMPARE(m_desk->secondsToRefresh(), 1);
    // The last second reads 1, not 0.
    m_clock->advance(500ms);
    // The tick recomputes at once: 0.5 s remaining is rounded up and still shows 1.
    m_desk->tick();
    QCOMPARE(m_desk->secondsToRefresh(), 1);
    // One countdown change per whole second from 30 down to 1 is 29; the half-second tick added
    // none because the value stayed 1.
    QCOMPARE(m_watch->countdownChanges, 29);
    // Counting down does not redraw the dashboard.
    QCOMPARE(m_watch->changes, changesBefore);

    // The shop takes its time: the clock runs on while the cycle waits for the orders.
    QVERIFY(m_shop->setFault({{"action", "orders"}, {"mode", "delay"}, {"delay_ms", 300}, {"times", 1}}));
    // This reaches the 30 s mark; the cycle starts and, with its reply held back, the desk is
    // loading.
    m_clock->advance(500ms);
    QVERIFY(m_desk->loading());
    // Ten more seconds pass on the desk's clock before `settle` lets the delayed reply through.
    m_clock->advance(10s);
    settle();
    QCOMPARE(requestCount(*m_shop, kOrders), 2);
    // The countdown is back at 30 although 40 s passed since the cycle started, so it restarted
    // when the cycle ended.
    QCOMPARE(m_desk->secondsToRefresh(), 30);

    // The interval counts from the end of that cycle, 40 s after the start.
    m_clock->advance(29s);
    // 29 s after that end still reads 1, and no third request has gone out.
    QCOMPARE(m_desk->secondsToRefresh(), 1);
    settle();
    QCOMPARE(requestCount(*m_shop, kOrders), 2);
    // The last second completes the interval and the third cycle polls.
    m_clock->advance(1s);
    settle();
    QCOMPARE(requestCount(*m_shop, kOrders), 3);
}

void OrdersPollingTest::heldOrdersKeepTheirIdentityAndAreSortedForDisplay() {
    m_shop->addOrders({
        todayOrder(10, "09:00:00", {{"pickup_time", "12:30"}, {"printed", 1}}),
        todayOrder(11, "09:05:00", {{"pickup_time", "12:30"}, {"printed", 1}}),
        // Without pickup time its order time counts: 20:15 comes before a pickup at 19:00.
        todayOrder(12, "20:15:00", {{"printed", 1}}),
        todayOrder(13, "08:00:00", {{"pickup_time", "19:00"}, {"printed", 1}}),
        // No time at all: last.
        dayOrder(14, "2026-03-07"),
    });
    writePreferences(shopPreferences(*m_shop));
    startDesk();
    if (QTest::currentTestFailed())
        return;
    // Sorted latest time first: 12 (20:15), 13 (pickup 19:00), then 11 and 10 tied at pickup 12:30
    // with 11 first, and 14 with no time at the end.
    QCOMPARE(shownIds(*m_desk), (QList<qint64>{12, 13, 11, 10, 14}));
    // Object addresses taken before refreshing, to check after each refresh whether they were
    // kept.
    const BrevaloOrder* order10 = shownPointer(*m_desk, 10);
    const BrevaloOrder* order11 = shownPointer(*m_desk, 11);
    const BrevaloOrder* order12 = shownPointer(*m_desk, 12);
    const BrevaloOrder* order13 = shownPointer(*m_desk, 13);

    // Unchanged data: every order keeps the very same object.
    refreshNow();
    QCOMPARE(shownPointer(*m_desk, 10), order10);
    QCOMPARE(shownPointer(*m_desk, 11), order11);
    QCOMPARE(shownPointer(*m_desk, 12), order12);
    QCOMPARE(shownPointer(*m_desk, 13), order13);

    // One order changes, one leaves the day.
    m_shop->addOrders({QJsonObject{{"id", 13}, {"pickup_time", "21:00"}},
                       QJsonObject{{"id", 14}, {"order_date", "2026-03-05 10:00:00"}}});
    refreshNow();
    // 13, now at 21:00, moves to the top, and 14, no longer on the shown day, is dropped.
    QCOMPARE(shownIds(*m_desk), (QList<qint64>{13, 12, 11, 10}));
    // The changed order gets a new object, while the unchanged ones keep theirs.
    QVERIFY(shownPointer(*m_desk, 13) != order13);
    QCOMPARE(shownPointer(*m_desk, 13)->pickupTime(), QStringLiteral("21:00"));
    QCOMPARE(shownPointer(*m_desk, 10), order10);
    QCOMPARE(shownPointer(*m_desk, 11), order11);
    QCOMPARE(shownPointer(*m_desk, 12), order12);
    // All four shown orders came from the shop marked printed, so none is left to print.
    QCOMPARE(m_desk->printedCount(), 4);
    QCOMPARE(m_desk->toPrintCount(), 0);
}

void OrdersPollingTest::failingOrderRequestKeepsThePreviousOrdersAndShowsTheError() {
    m_shop->addOrders(
        {todayOrder(20, "10:00:00", {{"printed", 1}}), todayOrder(21, "11:00:00", {{"printed", 1}})});
    writePreferences(shopPreferences(*m_shop));
    startDesk();
    if (QTest::currentTestFailed())
        return;
    // The shared pointers of the first load, compared below to show that a failure leaves the same
    // objects in place.
    const QList<SharedOrder> before = m_desk->orders();
    QCOMPARE(before.size(), 2);

    // The shop name changes before the failing cycle; the check below sees it updated even though
    // the orders request fails.
    m_shop->setShop({{"shop_name", "Boulangerie de la Gare"}});
    // Only the next orders request answers with status 500.
    QVERIFY(m_shop->setFault({{"action", "orders"}, {"mode", "status500"}, {"times", 1}}));
    refreshNow();
    QCOMPARE(m_desk->shopError(), std::optional<QString>(QStringLiteral("HTTP error 500 from the shop")));
    // The failed cycle keeps the previous list instead of clearing it.
    QCOMPARE(m_desk->orders(), before);
    QCOMPARE(m_desk->shopInfo()->shopName(), QStringLiteral("Boulangerie de la Gare"));
    QVERIFY(!m_desk->loading());
    // After a failure the countdown restarts just as after a success.
    QCOMPARE(m_desk->secondsToRefresh(), 30);

    // The next cycle comes by itself and clears the error.
    m_clock->advance(30s);
    settle();
    QCOMPARE(m_desk->shopError(), std::nullopt);
    // Three orders requests: at start, the failed refresh and the automatic cycle.
    QCOMPARE(requestCount(*m_shop, kOrders), 3);
}

void OrdersPollingTest::orderStatesAreFetchedUntilTheShopGivesThem() {
    // Only the first request for order states fails, and that is the one made at start.
    QVERIFY(m_shop->setFault({{"action", "get_statuses"}, {"mode", "status500"}, {"times", 1}}));
    writePreferences(shopPreferences(*m_shop));
    startDesk();
    if (QTest::currentTestFailed())
        return;
    // Failing states are no refresh error.
    QVERIFY(m_desk->statuses().isEmpty());
    QVERIFY(!m_desk->shopError());

    // With no states held, the next refresh asks again; the demo shop gives eight.
    refreshNow();
    QCOMPARE(m_desk->statuses().size(), 8);
    QCOMPARE(m_desk->statuses().first().name(), QStringLiteral("En attente du paiement par chèque"));
    refreshNow();
    // Two requests, at start and on the first refresh: once held, the states are not asked for
    // again.
    QCOMPARE(requestCount(*m_shop, QStringLiteral("get_statuses")), 2);
}

// Rows say whether a past day was chosen before the shop's date moves on, which message must
// appear and which ids are shown afterwards. Dates in the messages are written day/month/year.
void OrdersPollingTest::dayChangeShowsTheNewDayOrKeepsTheChosenOne_data() {
    QTest::addColumn<bool>("pastDayChosen");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<qint64>>("shown");
    QTest::newRow("today displayed") << false << "Day changed: orders of 08/03/2026." << QList<qint64>{32};
    QTest::newRow("past day displayed")
        << true << "Day changed: you are still viewing 06/03/2026. Use the calendar to come back to today."
        << QList<qint64>{30};
}

void OrdersPollingTest::dayChangeShowsTheNewDayOrKeepsTheChosenOne() {
    QFETCH(bool, pastDayChosen);
    QFETCH(QString, message);
    QFETCH(QList<qint64>, shown);
    // Orders on three consecutive days; the desk starts on 2026-03-07, so only 31 is shown.
    m_shop->addOrders({dayOrder(30, "2026-03-06 10:00:00"), dayOrder(31, "2026-03-07 10:00:00"),
                       dayOrder(32, "2026-03-08 07:30:00")});
    writePreferences(shopPreferences(*m_shop));
    startDesk();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(shownIds(*m_desk), QList<qint64>{31});

    // Choosing today is choosing no day.
    auto chosen = follow(m_desk->setDate(QDate(2026, 3, 7)));
    QTRY_VERIFY_WITH_TIMEOUT(chosen->done, kWaitMs);
    QCOMPARE(m_desk->selectedDate(), std::nullopt);
    QVERIFY(m_desk->isToday());
    // Only the second row moves the calendar to the day before.
    if (pastDayChosen) {
        chosen = follow(m_desk->setDate(QDate(2026, 3, 6)));
        QTRY_VERIFY_WITH_TIMEOUT(chosen->done, kWaitMs);
        QCOMPARE(m_desk->selectedDate(), std::optional<QString>(QStringLiteral("2026-03-06")));
        QCOMPARE(shownIds(*m_desk), QList<qint64>{30});
        QVERIFY(!m_desk->isToday());
    }

    // Midnight at the shop.
    m_shop->setShop({{"server_date", "2026-03-08"}});
    refreshNow();
    QCOMPARE(m_desk->today(), QStringLiteral("2026-03-08"));
    QCOMPARE(m_desk->dayChangeMessage(), std::optional<QString>(message));
    // A desk showing today follows to the new day's order 32, while a chosen past day stays on 30.
    QCOMPARE(shownIds(*m_desk), shown);

    // Seen once: the next cycle says nothing new.
    m_desk->dismissDayChange();
    refreshNow();
    // The message stays dismissed although the day is still the new one.
    QCOMPARE(m_desk->dayChangeMessage(), std::nullopt);

    // Back to today with the calendar.
    chosen = follow(m_desk->setDate(QDate(2026, 3, 8)));
    QTRY_VERIFY_WITH_TIMEOUT(chosen->done, kWaitMs);
    QCOMPARE(m_desk->selectedDate(), std::nullopt);
    QCOMPARE(m_desk->dayChangeMessage(), std::nullopt);
    // Choosing the new today clears the selection and shows its order.
    QCOMPARE(shownIds(*m_desk), QList<qint64>{32});
}

void OrdersPollingTest::dayChosenDuringARefreshIsTheDayShown() {
    m_shop->addOrders({dayOrder(30, "2026-03-06 10:00:00"), dayOrder(31, "2026-03-07 10:00:00")});
    writePreferences(shopPreferences(*m_shop));
    startDesk();
    if (QTest::currentTestFailed())
        return;
    auto chosen = follow(m_desk->setDate(QDate(2026, 3, 6)));
    QTRY_VERIFY_WITH_TIMEOUT(chosen->done, kWaitMs);
    QCOMPARE(shownIds(*m_desk), QList<qint64>{30});

    // The day before is on its way when the calendar goes back to today.
    QVERIFY(m_shop->setFault({{"action", "orders"}, {"mode", "delay"}, {"delay_ms", 300}, {"times", 2}}));
    const qsizetype asked = requestCount(*m_shop, kOrders);
    const auto refreshed = follow(m_desk->refresh());
    // The refresh sends two orders requests; the test waits until both reached the shop before
    // switching the day.
    QTRY_COMPARE_WITH_TIMEOUT(requestCount(*m_shop, kOrders), asked + 2, kWaitMs);
    // Going back to today completes at once and empties the list without waiting for the requests
    // in flight.
    chosen = follow(m_desk->setDate(QDate(2026, 3, 7)));
    QVERIFY(chosen->done);
    QVERIFY(m_desk->orders().isEmpty());

    // When the refresh ends, its result for the old day does not bring that day back: no day is
    // selected and today's order 31 is shown.
    QTRY_VERIFY_WITH_TIMEOUT(refreshed->done, kWaitMs);
    QCOMPARE(m_desk->selectedDate(), std::nullopt);
    QCOMPARE(shownIds(*m_desk), QList<qint64>{31});
}

void OrdersPollingTest::computerDateIsTodayWhenTheShopGivesNone() {
    // The shop reports no date, so the desk must take it from the computer's clock.
    m_shop->setShop({{"server_date", QJsonValue::Null}});
    writePreferences(shopPreferences(*m_shop));
    startDesk();
    if (QTest::currentTestFailed())
        return;
    // The fixture's wall clock starts on 2026-03-07.
    QCOMPARE(m_desk->today(), QStringLiteral("2026-03-07"));

    // Five seconds past midnight on the computer's clock.
    m_clock->setWallTime(QDateTime(QDate(2026, 3, 8), QTime(0, 0, 5)));
    refreshNow();
    QCOMPARE(m_desk->today(), QStringLiteral("2026-03-08"));
    QCOMPARE(m_desk->dayChangeMessage(),
             std::optional<QString>(QStringLiteral("Day changed: orders of 08/03/2026.")));
    // The last request sent to the shop asks for the new day in its `date` parameter.
    QCOMPARE(m_shop->requests().last().toObject().value("params").toObject().value("date").toString(),
             QStringLiteral("2026-03-08"));
}

void OrdersPollingTest::formatDateWritesYearMonthAndDay_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("single-digit month and day") << QDate(2026, 3, 7) << "2026-03-07";
    QTest::newRow("end of year") << QDate(2025, 12, 31) << "2025-12-31";
    // The year is not padded to four digits, while month and day always take two.
    QTest::newRow("year without leading zeros") << QDate(987, 1, 2) << "987-01-02";
}

void OrdersPollingTest::formatDateWritesYearMonthAndDay() {
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(OrdersController::formatDate(date), text);
}

QTEST_MAIN(OrdersPollingTest)

#include "tst_orders_polling.moc"
