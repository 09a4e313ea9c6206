// The staff's actions on the desk against the demo shop and the virtual printer, and the replies
// the demo shop never gives against a small fixed-reply module.

#include "support/desk_fixture.h"
#include "l10n/language.h"
#include "support/demo_shop_process.h"
#include "support/task_outcome.h"
#include "support_printer/virtual_printer_process.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QTest>
#include <QUrlQuery>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

// The module requests with this action: their parameters, oldest first.
QList<QJsonObject> requestsOf(DemoShopProcess& shop, const QString& action) {
    // Collects the "params" object of every logged request, in the order the shop logged them; a
    // request without "params" gives an empty object whose action reads as an empty string, so it
    // matches only when the action asked for is empty.
    QList<QJsonObject> found;
    for (const QJsonValue& request : shop.requests()) {
        const QJsonObject parameters = request.toObject().value(QLatin1String("params")).toObject();
        if (parameters.value(QLatin1String("action")).toString() == action)
            found.append(parameters);
    }
    return found;
}

// A module that answers "info" with the given closed flag, "set_closed_today" with the number 1
// as "closed_today", "send_ready" without any time of sending, and one order that never has one.
class ScriptedModule {
public:
    // Only /index.php is routed, and the action comes from the query string alone, so the key and
    // any other parameter the desk sends are never checked.
    ScriptedModule() {
        m_server.route(QStringLiteral("/index.php"), [this](const QHttpServerRequest& request) {
            const QString action = QUrlQuery(request.url()).queryItemValue(QStringLiteral("action"));
            return answer(action);
        });
        // Listening on port 0 lets the system choose a free port; QHttpServer::listen gives 0 when
        // it fails, which listening() reports.
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString shopUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }
    bool listening() const { return m_port != 0; }
    // A QJsonValue rather than a bool, so a test can make "info" report a number such as 1; it is
    // read each time "info" is answered, so a change shows on the next refresh.
    QJsonValue closedToday = false;

private:
    // Any action not listed, such as "change_status" or "mark_printed", gets {"success": false}.
    QHttpServerResponse answer(const QString& action) const {
        if (action == u"info")
            return QHttpServerResponse(QJsonObject{
                {"shop_name", "Épicerie"}, {"server_date", "2026-03-07"}, {"closed_today", closedToday}});
        if (action == u"orders")
            return QHttpServerResponse(
                QJsonArray{todayOrder(40, "10:00:00", {{"id_order", 1040}, {"printed", 1}})});
        if (action == u"get_statuses")
            return QHttpServerResponse(QJsonArray{});
        // The answer carries the number 1 whatever flag was sent, so the desk must not take a
        // non-boolean value here as closed.
        if (action == u"set_closed_today")
            return QHttpServerResponse(QJsonObject{{"success", true}, {"closed_today", 1}});
        // The reply has no time of sending, so the desk has to record one from its own clock.
        if (action == u"send_ready")
            return QHttpServerResponse(
                QJsonObject{{"success", true}, {"email", "client@example.org"}, {"lang", "fr"}});
        return QHttpServerResponse(QJsonObject{{"success", false}});
    }

    QHttpServer m_server;
    quint16 m_port = 0;
};

} // namespace

class OrderActionsTest : public DeskTest {
    Q_OBJECT

private slots:
    void actionsWithoutShopRaiseAndSendNothing();
    void stateChangeShowsAtOnceAndARefusalChangesNothing();
    void readyEmailShowsAtOnceAndStaysUntilTheShopHasItsOwn();
    void closingAndReopeningSendTheFlagAndRecordTheAnswer();
    void onlyTheBooleanTrueClosesAndALocalTimeStandsInForTheShops();
    void reprintPrintsAndMarksAnOrderAlreadyPrinted();
};

void OrderActionsTest::actionsWithoutShopRaiseAndSendNothing() {
    m_shop->addOrders({todayOrder(1)});
    // A URL but no key: no client.
    writePreferences({{"baseUrl", m_shop->shopUrl()}});
    startDesk();
    // A failing QVERIFY inside startDesk returns only from that helper, so the test has to check
    // for a failure and stop here.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!m_desk->shopConfigured());
    const BrevaloOrder order = BrevaloOrder::fromJson(todayOrder(1));
    // Taken after start-up, so any change announced by the refused actions below would show as a
    // difference.
    const int changes = m_watch->changes;

    const QString notConfigured = QStringLiteral("Shop not configured");
    QCOMPARE(
        failureOf(m_desk->changeStatus(order, OrderStatus::fromJson(QJsonObject{{"id_order_state", 3}}))),
        notConfigured);
    QCOMPARE(failureOf(m_desk->sendReady(order)), notConfigured);
    QCOMPARE(failureOf(m_desk->setOrdersOpenToday(false)), notConfigured);
    // A refusal that comes before any request must still leave the open-today switch free.
    QVERIFY(!m_desk->openTodayBusy());
    // No printer either.
    QCOMPARE(failureOf(m_desk->reprint(order)), QStringLiteral("No printer configured"));
    QVERIFY(m_desk->printingIds().isEmpty());
    QCOMPARE(m_watch->changes, changes);
    // With no key there is no client, so not even the desk's start-up refresh reached the shop.
    QVERIFY(m_shop->requests().isEmpty());
}

void OrderActionsTest::stateChangeShowsAtOnceAndARefusalChangesNothing() {
    // The shop order id 1502 differs from the shown id 2, so the check on the sent request tells
    // which of the two the desk uses.
    m_shop->addOrders({todayOrder(2, "10:00:00", {{"id_order", 1502}, {"printed", 1}})});
    writePreferences(shopPreferences(*m_shop));
    startDesk();
    if (QTest::currentTestFailed())
        return;
    const BrevaloOrder order = *shownOrder(*m_desk, 2);
    QCOMPARE(order.stateId(), 2);
    const OrderStatus ready = OrderStatus::fromJson(
        QJsonObject{{"id_order_state", 14}, {"name", "Prête à retirer"}, {"color", "#FF8C00"}});

    QVERIFY(m_shop->setFault(
        {{"action", "change_status"}, {"mode", "refuse"}, {"error", "Transition interdite"}}));
    // The module's own error text reaches the caller unchanged.
    QCOMPARE(failureOf(m_desk->changeStatus(order, ready)), QStringLiteral("Transition interdite"));
    QCOMPARE(shownOrder(*m_desk, 2)->stateId(), 2);

    // Mode "none" clears the fault, so the same change now succeeds.
    QVERIFY(m_shop->setFault({{"action", "change_status"}, {"mode", "none"}}));
    // Counted before the change: if the count is the same afterwards, the new state was shown
    // without fetching the orders again.
    const int requestsBefore = static_cast<int>(requestCount(*m_shop, QStringLiteral("orders")));
    QCOMPARE(failureOf(m_desk->changeStatus(order, ready)), QStringLiteral("<no error>"));
    const BrevaloOrder changed = *shownOrder(*m_desk, 2);
    QCOMPARE(changed.stateId(), 14);
    QCOMPARE(changed.stateName(), QStringLiteral("Prête à retirer"));
    QCOMPARE(changed.stateColor(), QStringLiteral("#FF8C00"));
    // Shown before the shop is asked again; the shop order id is the one sent.
    QCOMPARE(requestCount(*m_shop, QStringLiteral("orders")), requestsBefore);
    const QList<QJsonObject> sent = requestsOf(*m_shop, QStringLiteral("change_status"));
    // The module receives its parameters as strings, so the ids are compared as text; last() is
    // the request that succeeded.
    QCOMPARE(sent.last().value("id_order").toString(), QStringLiteral("1502"));
    QCOMPARE(sent.last().value("id_status").toString(), QStringLiteral("14"));
}

void OrderActionsTest::readyEmailShowsAtOnceAndStaysUntilTheShopHasItsOwn() {
    m_shop->addOrders({todayOrder(3, "10:00:00", {{"printed", 1}})});
    writePreferences(shopPreferences(*m_shop));
    startDesk();
    if (QTest::currentTestFailed())
        return;
    const BrevaloOrder order = *shownOrder(*m_desk, 3);
    QVERIFY(!order.isReadySent());

    const auto sent = outcomeOf(m_desk->sendReady(order));
    QVERIFY2(!sent.error, qPrintable(sent.error.value_or(QString())));
    // A ready time must be set even when the module gives none, since it is what the shown order
    // takes.
    QVERIFY(!sent.value->readySent.isEmpty());
    QCOMPARE(shownOrder(*m_desk, 3)->readySent(), sent.value->readySent);
    QCOMPARE(shownOrder(*m_desk, 3)->readySentDisplay(), sent.value->readySentDisplay);
    QCOMPARE(requestsOf(*m_shop, QStringLiteral("send_ready")).last().value("id").toString(),
             QStringLiteral("3"));

    // A module that does not keep it: the desk still shows what it sent.
    m_shop->addOrders({QJsonObject{{"id", 3}, {"ready_sent", ""}, {"ready_sent_display", ""}}});
    refreshNow();
    QCOMPARE(shownOrder(*m_desk, 3)->readySent(), sent.value->readySent);
    // A second refresh shows that the value the desk recorded lasts beyond one cycle.
    refreshNow();
    QCOMPARE(shownOrder(*m_desk, 3)->readySent(), sent.value->readySent);

    // Once the shop has its own, that one is shown.
    m_shop->addOrders({QJsonObject{
        {"id", 3}, {"ready_sent", "2026-03-07 18:00:00"}, {"ready_sent_display", "07/03/2026 18:00"}}});
    // As soon as the shop gives its own time, it replaces the one the desk recorded.
    refreshNow();
    QCOMPARE(shownOrder(*m_desk, 3)->readySent(), QStringLiteral("2026-03-07 18:00:00"));
    QCOMPARE(shownOrder(*m_desk, 3)->readySentDisplay(), QStringLiteral("07/03/2026 18:00"));
}

void OrderActionsTest::closingAndReopeningSendTheFlagAndRecordTheAnswer() {
    writePreferences(shopPreferences(*m_shop));
    startDesk();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!m_desk->shopInfo()->closedToday());

    // Busy while the request is under way, and a change is announced for it.
    QVERIFY(m_shop->setFault(
        {{"action", "set_closed_today"}, {"mode", "delay"}, {"delay_ms", 200}, {"times", 1}}));
    const auto closing = follow(m_desk->setOrdersOpenToday(false));
    // Checked as soon as the call returns, while the shop is still holding its 200 ms answer.
    QVERIFY(m_desk->openTodayBusy());
    QTRY_VERIFY_WITH_TIMEOUT(closing->done, kWaitMs);
    QVERIFY(!closing->error);
    QVERIFY(!m_desk->openTodayBusy());
    QVERIFY(m_desk->shopInfo()->closedToday());

    QCOMPARE(failureOf(m_desk->setOrdersOpenToday(true)), QStringLiteral("<no error>"));
    QVERIFY(!m_desk->shopInfo()->closedToday());
    const QList<QJsonObject> sent = requestsOf(*m_shop, QStringLiteral("set_closed_today"));
    QCOMPARE(sent.size(), 2);
    // Closing sends closed=1 and reopening sends closed=0, in the order the calls were made.
    QCOMPARE(sent[0].value("closed").toString(), QStringLiteral("1"));
    QCOMPARE(sent[1].value("closed").toString(), QStringLiteral("0"));

    // Refused: the error reaches the caller, the switch is free again, nothing else changes.
    QVERIFY(m_shop->setFault({{"action", "set_closed_today"}, {"mode", "refuse"}}));
    // The refusal carries no "error" text, so the desk gives its own message.
    QCOMPARE(failureOf(m_desk->setOrdersOpenToday(false)),
             QStringLiteral("Cannot change whether orders are open"));
    QVERIFY(!m_desk->openTodayBusy());
    // The reopened state from before the refusal is kept.
    QVERIFY(!m_desk->shopInfo()->closedToday());
}

void OrderActionsTest::onlyTheBooleanTrueClosesAndALocalTimeStandsInForTheShops() {
    ScriptedModule module;
    QVERIFY(module.listening());
    // The scripted module never checks the key, so any non-empty value gives the desk a client.
    writePreferences({{"baseUrl", module.shopUrl()}, {"securityKey", "k"}});
    startDesk();
    if (QTest::currentTestFailed())
        return;

    // The module answers closed_today with the number 1, yet the order stays open: only a boolean
    // true counts as closed here.
    QCOMPARE(failureOf(m_desk->setOrdersOpenToday(false)), QStringLiteral("<no error>"));
    QVERIFY(!m_desk->shopInfo()->closedToday());
    // The next cycle's information reads 1 as closed.
    module.closedToday = 1;
    refreshNow();
    QVERIFY(m_desk->shopInfo()->closedToday());

    // Milliseconds are set so that the expected text shows they are dropped: 11:22:33.456 is
    // recorded as 11:22:33.
    m_clock->setWallTime(QDateTime(QDate(2026, 3, 7), QTime(11, 22, 33, 456)));
    const auto sent = outcomeOf(m_desk->sendReady(*shownOrder(*m_desk, 40)));
    QVERIFY(!sent.error);
    QCOMPARE(sent.value->email, QStringLiteral("client@example.org"));
    QCOMPARE(shownOrder(*m_desk, 40)->readySent(), QStringLiteral("2026-03-07 11:22:33"));
    // The module sent no display text, and the desk makes none of its own.
    QCOMPARE(shownOrder(*m_desk, 40)->readySentDisplay(), QString());
    refreshNow();
    // Order 40 from the module never carries a ready time, so the locally recorded one stays after
    // a refresh.
    QCOMPARE(shownOrder(*m_desk, 40)->readySent(), QStringLiteral("2026-03-07 11:22:33"));
}

void OrderActionsTest::reprintPrintsAndMarksAnOrderAlreadyPrinted() {
    VirtualPrinterProcess printer;
    QVERIFY2(printer.start(), qPrintable(printer.errorString()));
    m_shop->addOrders({todayOrder(5, "10:00:00", {{"printed", 1}})});
    writePreferences(shopPreferences(*m_shop), networkPrinter(printer.port()));
    startDesk();
    if (QTest::currentTestFailed())
        return;
    settle();
    // The order was already marked printed, so nothing is printed automatically at start-up.
    QCOMPARE(m_watch->printStarts, QList<qint64>());

    const BrevaloOrder order = *shownOrder(*m_desk, 5);
    const auto printed = outcomeOf(m_desk->reprint(order));
    QVERIFY2(!printed.error, qPrintable(printed.error.value_or(QString())));
    QVERIFY(*printed.value);
    // The printer answered with a status that equals a default PrinterStatus.
    QCOMPARE(printed.value->value(), PrinterStatus{});
    QCOMPARE(m_watch->printStarts, QList<qint64>{5});
    QVERIFY(m_desk->printingIds().isEmpty());
    QVERIFY(shownOrder(*m_desk, 5)->printed());
    QVERIFY(!m_desk->printError());
    // A reprint marks the order as printed again, even though it already was.
    QCOMPARE(requestedIds(*m_shop, QStringLiteral("mark_printed")), QStringList{"5"});
    QVERIFY(printer.waitForJobs(1));
    // An empty difference means the printed job matches the order's ticket.
    QCOMPARE(differenceFromTicket(printer.jobFiles().first(), order, m_desk->shopInfo()->shopName()),
             QString());

    // A failed reprint reaches the caller and is no banner.
    QVERIFY(printer.setFault(QStringLiteral("refuse")));
    const auto failed = outcomeOf(m_desk->reprint(order));
    QVERIFY(failed.error);
    QVERIFY(failed.error->contains(QStringLiteral("unreachable")));
    QVERIFY(!m_desk->printError());
    QVERIFY(m_desk->printingIds().isEmpty());
}

QTEST_MAIN(OrderActionsTest)

#include "tst_order_actions.moc"
