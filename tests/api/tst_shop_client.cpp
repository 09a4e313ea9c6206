// The shop client against the demo shop over real HTTP on loopback: what each action sends, how
// each reply is read, and how every failure becomes one message, never carrying the key.

#include "services/brevalo_api.h"
#include "l10n/language.h"
#include "support/demo_shop_process.h"
#include "support/task_outcome.h"

#include <chrono>
#include <memory>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

// Keys no message could contain by chance, holding every character that encodes differently.
const QString kShopKey = QStringLiteral("Zq7+Ke&y=v#%lu \u00e9");
// A second key with the same kind of special characters, which the demo shop does not accept; it
// is used to get the 403 reply.
const QString kWrongKey = QStringLiteral("Wr0ng+K&y=x#%q \u00f1");

// The module query expected at the start of every raw query the shop records.
const QString kModuleQuery = QStringLiteral("fc=module&module=brevalo&controller=dashboard");

// Percent-encodes every character outside the unreserved set, in the same way the expected raw
// queries are written.
QString encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The message without the key in any form a URL could carry it.
bool carriesNoKey(const QString& message, const QString& key) {
    // Both checks are needed. contains finds the raw key, and redactKey leaves the text unchanged
    // only if no encoded form of the key is in it either.
    return !message.contains(key) && redactKey(message, key) == message;
}

// Runs one action by its module name with fixed arguments; says how it ended.
Outcome<void> runAction(BrevaloApi& api, const QString& action) {
    // Wraps a task so that results of different types all reduce to Outcome<void>; only whether
    // the task ended, and its error, are kept.
    const auto ignoringResult = [](auto task) -> QCoro::Task<> { co_await std::move(task); };
    if (action == u"info")
        return outcomeOf(ignoringResult(api.fetchInfo()));
    if (action == u"orders")
        return outcomeOf(ignoringResult(api.fetchOrders(QStringLiteral("2024-05-03"))));
    if (action == u"get_statuses")
        return outcomeOf(ignoringResult(api.fetchStatuses()));
    if (action == u"mark_printed")
        return outcomeOf(api.markPrinted(7));
    if (action == u"change_status")
        return outcomeOf(api.changeStatus(1007, 3));
    if (action == u"send_ready")
        return outcomeOf(ignoringResult(api.sendReady(7)));
    if (action == u"set_closed_today")
        return outcomeOf(ignoringResult(api.setClosedToday(true)));
    // This is a label made up for the data rows, not a module action name; it lets a row ask for
    // setClosedToday(false).
    if (action == u"set_closed_today:false")
        return outcomeOf(ignoringResult(api.setClosedToday(false)));
    // An unknown label stops the whole test run instead of silently running nothing.
    qFatal("unknown action %s", qPrintable(action));
}

// Returns an empty object when no order has the id, so a following value() lookup reads as
// undefined instead of failing.
QJsonObject orderWithId(const QJsonArray& orders, qint64 id) {
    for (const QJsonValue& order : orders) {
        if (order.toObject().value(QStringLiteral("id")).toInteger() == id)
            return order.toObject();
    }
    return {};
}

// A module stand-in with one fixed JSON answer, for replies the demo shop never gives.
class FixedReplyShop {
public:
    // Listening on port 0 lets the system pick a free port. listen returns that port, or 0 on
    // failure, and listening() reports which.
    explicit FixedReplyShop(QJsonObject reply)
        : m_reply(std::move(reply)) {
        // Answers every request to /index.php with the same object whatever its query, so the test
        // is only about how the client reads that one reply.
        m_server.route(QStringLiteral("/index.php"), [this] { return QHttpServerResponse(m_reply); });
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
    }

    // The client is expected to add index.php under this root path.
    QString shopUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }
    bool listening() const { return m_port != 0; }

private:
    QJsonObject m_reply;
    QHttpServer m_server;
    // Stays 0 while the server is not listening.
    quint16 m_port = 0;
};

} // namespace

// Each test builds its own client against the shared demo shop. It then checks either the requests
// the shop recorded or the Outcome the client gave.
class ShopClientTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void requestIsOneGetWithAcceptJsonAndTheEndpointQuery();
    void eachActionSendsItsParametersAfterTheKey_data();
    void eachActionSendsItsParametersAfterTheKey();
    void queryValuesReachTheModuleUnchanged();
    void keyTypedIntoDashboardUrlReachesTheModuleAsPhpReadsIt();

    void fetchInfoReadsTheShopInformation();
    void fetchOrdersKeepsOnlyObjectsWithPositiveIdInReplyOrder();
    void fetchStatusesKeepsEveryStateInReplyOrder();
    void markPrintedMarksTheOrderOnTheShop();
    void changeStatusSetsTheOrderStateOnTheShop();
    void sendReadyReturnsTheModulesReply();
    void setClosedTodayReturnsTheShopsNewState();
    void onlyBooleanTrueCountsAsSuccessOrClosed();

    void failureBecomesOneMessageWithoutTheKey_data();
    void failureBecomesOneMessageWithoutTheKey();
    void socketFailureGivesShopUnreachableWithoutTheKey_data();
    void socketFailureGivesShopUnreachableWithoutTheKey();
    void untrustedCertificateGivesHttpsCertificateError();
    void messagesFollowTheCurrentLanguage_data();
    void messagesFollowTheCurrentLanguage();

    void requestUnderWayRunsToItsEndWhenTheClientGoes_data();
    void requestUnderWayRunsToItsEndWhenTheClientGoes();
    void closedClientSendsNothing();
    void answerDueAsTheTimeRunsOutEndsTheRequestOnce();

private:
    // One demo shop process for all tests, created and started once in initTestCase and reset by
    // init before each test.
    std::unique_ptr<DemoShopProcess> m_shop;
};

void ShopClientTest::initTestCase() {
    Language::apply(QStringLiteral("en"));
    // The shop is given kShopKey, which it is expected to accept; any other key gets the 403
    // tested below.
    m_shop = std::make_unique<DemoShopProcess>(QStringList{}, kShopKey);
    QVERIFY(m_shop->start());
}

void ShopClientTest::init() {
    // Resetting before each test keeps recorded requests, orders, shop settings and faults from
    // leaking into the next test. The request counts compared below rely on this.
    QVERIFY(m_shop->reset());
}

void ShopClientTest::cleanup() {
    // Tests that switch language are put back to English here, even when they fail part way.
    Language::apply(QStringLiteral("en"));
}

// Checks the wire format. There must be exactly one GET request to /index.php, with the key
// encoded as toPercentEncoding writes it and the action last. The request must also send Accept:
// application/json and no cookie header.
void ShopClientTest::requestIsOneGetWithAcceptJsonAndTheEndpointQuery() {
    BrevaloApi api(m_shop->shopUrl(), kShopKey);
    // value is set only when fetchInfo succeeded.
    QVERIFY(outcomeOf(api.fetchInfo()).value);

    const QJsonArray requests = m_shop->requests();
    QCOMPARE(requests.size(), 1);
    const QJsonObject request = requests.first().toObject();
    QCOMPARE(request.value(QStringLiteral("method")).toString(), QStringLiteral("GET"));
    QCOMPARE(request.value(QStringLiteral("path")).toString(), QStringLiteral("/index.php"));
    QCOMPARE(request.value(QStringLiteral("raw_query")).toString(),
             kModuleQuery + "&key=" + encoded(kShopKey) + "&action=info");
    const QJsonObject headers = request.value(QStringLiteral("headers")).toObject();
    QCOMPARE(headers.value(QStringLiteral("accept")).toString(), QStringLiteral("application/json"));
    QVERIFY(!headers.contains(QStringLiteral("cookie")));
}

void ShopClientTest::eachActionSendsItsParametersAfterTheKey_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("parameters");

    QTest::newRow("fetchInfo") << "info"
                               << "action=info";
    QTest::newRow("fetchOrders") << "orders"
                                 << "action=orders&date=2024-05-03";
    QTest::newRow("fetchStatuses") << "get_statuses"
                                   << "action=get_statuses";
    QTest::newRow("markPrinted") << "mark_printed"
                                 << "action=mark_printed&id=7";
    QTest::newRow("changeStatus") << "change_status"
                                  << "action=change_status&id_order=1007&id_status=3";
    QTest::newRow("sendReady") << "send_ready"
                               << "action=send_ready&id=7";
    QTest::newRow("setClosedToday(true)") << "set_closed_today"
                                          << "action=set_closed_today&closed=1";
    QTest::newRow("setClosedToday(false)") << "set_closed_today:false"
                                           << "action=set_closed_today&closed=0";
}

void ShopClientTest::eachActionSendsItsParametersAfterTheKey() {
    QFETCH(QString, action);
    QFETCH(QString, parameters);

    BrevaloApi api(m_shop->shopUrl(), kShopKey);
    // Only the request matters here: the shop may refuse an order it does not have.
    runAction(api, action);

    const QJsonArray requests = m_shop->requests();
    QCOMPARE(requests.size(), 1);
    // The comparison is on the raw query string, so both the encoding and the order of the
    // parameters must match.
    QCOMPARE(requests.first().toObject().value(QStringLiteral("raw_query")).toString(),
             kModuleQuery + "&key=" + encoded(kShopKey) + '&' + parameters);
}

void ShopClientTest::queryValuesReachTheModuleUnchanged() {
    // The date holds +, &, =, #, a literal %20, a space and accented letters; each of them would
    // change the parsed query if it were sent unencoded.
    const QString date = QStringLiteral("2024+05&03=x#y%20z \u00e9t\u00e9");
    BrevaloApi api(m_shop->shopUrl(), kShopKey);
    // The shop answers its refusal of a date that is not a day; what it read is what counts.
    outcomeOf(api.fetchOrders(date));

    const QJsonArray requests = m_shop->requests();
    QCOMPARE(requests.size(), 1);
    // params is the query as the shop parsed it.
    const QJsonObject params = requests.first().toObject().value(QStringLiteral("params")).toObject();
    // The key is read back exactly, so its encoding survived the round trip.
    QCOMPARE(params.value(QStringLiteral("key")).toString(), kShopKey);
    QCOMPARE(params.value(QStringLiteral("date")).toString(), date);
    QCOMPARE(params.value(QStringLiteral("action")).toString(), QStringLiteral("orders"));
    // There are six parameters: fc, module, controller, key, action and date. A stray split on &
    // or = inside the date would change this count.
    QCOMPARE(params.size(), 6);
}

void ShopClientTest::keyTypedIntoDashboardUrlReachesTheModuleAsPhpReadsIt() {
    // A URL copied from a browser writes the key's space as "+" and its "+" as "%2B".
    const QString typed = m_shop->shopUrl() + "index.php?fc=module&module=brevalo&controller=dashboard&key=" +
                          encoded(kShopKey).replace(QStringLiteral("%20"), QStringLiteral("+"));
    // The key field is empty, so the key comes only from the typed URL.
    BrevaloApi api(typed, QString());

    const Outcome<ShopInfo> info = outcomeOf(api.fetchInfo());
    // Success means the module found the right key, so + was read as a space and %2B as a plus.
    QVERIFY2(info.value, qPrintable(info.error.value_or(QString())));
}

void ShopClientTest::fetchInfoReadsTheShopInformation() {
    // Shop settings the reply will carry. excluded_states is a JSON array and is expected back as
    // a set of ids.
    m_shop->setShop({{QStringLiteral("shop_name"), QStringLiteral("Fournil d'Essai")},
                    {QStringLiteral("server_date"), QStringLiteral("2031-02-03")},
                    {QStringLiteral("excluded_states"), QJsonArray{6, 8}}});
    BrevaloApi api(m_shop->shopUrl(), kShopKey);

    const Outcome<ShopInfo> info = outcomeOf(api.fetchInfo());
    QVERIFY(info.value);
    QCOMPARE(info.value->shopName(), QStringLiteral("Fournil d'Essai"));
    QCOMPARE(info.value->serverDate(), QStringLiteral("2031-02-03"));
    QCOMPARE(info.value->excludedStates(), (QSet<qint64>{6, 8}));
}

void ShopClientTest::fetchOrdersKeepsOnlyObjectsWithPositiveIdInReplyOrder() {
    const QString day = QStringLiteral("2031-04-05");
    const QString at = day + QStringLiteral(" 11:30:00");
    // Only the first and last entries lack an id, so the shop gives them ids. The others have id 0
    // or -4, or are not objects at all.
    const QJsonArray stored =
        m_shop->addOrders({QJsonObject{{QStringLiteral("order_date"), at}},
                          QJsonObject{{QStringLiteral("id"), 0}, {QStringLiteral("order_date"), at}},
                          QJsonObject{{QStringLiteral("id"), -4}, {QStringLiteral("order_date"), at}}, 17,
                          QStringLiteral("not an order"), QJsonObject{{QStringLiteral("order_date"), at}}});
    // The shop stored all six entries. The client is expected to keep only the two with a positive
    // id, in reply order.
    QCOMPARE(stored.size(), 6);
    const qint64 first = stored.at(0).toObject().value(QStringLiteral("id")).toInteger();
    const qint64 last = stored.at(5).toObject().value(QStringLiteral("id")).toInteger();
    BrevaloApi api(m_shop->shopUrl(), kShopKey);

    const Outcome<QList<BrevaloOrder>> orders = outcomeOf(api.fetchOrders(day));
    QVERIFY(orders.value);
    QCOMPARE(orders.value->size(), 2);
    QCOMPARE(orders.value->at(0).id(), first);
    QCOMPARE(orders.value->at(1).id(), last);
    QCOMPARE(orders.value->at(0).orderDate(), at);
}

void ShopClientTest::fetchStatusesKeepsEveryStateInReplyOrder() {
    BrevaloApi api(m_shop->shopUrl(), kShopKey);

    const Outcome<QList<OrderStatus>> statuses = outcomeOf(api.fetchStatuses());
    QVERIFY(statuses.value);
    QList<qint64> ids;
    for (const OrderStatus& status : *statuses.value)
        ids.append(status.id());
    // The demo shop's default states in the order it sends them; the client must neither sort nor
    // drop any.
    QCOMPARE(ids, (QList<qint64>{1, 2, 3, 5, 6, 8, 10, 14}));
    QCOMPARE(statuses.value->at(1).name(), QStringLiteral("Paiement accepté"));
}

void ShopClientTest::markPrintedMarksTheOrderOnTheShop() {
    // An empty object lets the shop fill in every field, including the id read here.
    const qint64 id =
        m_shop->addOrders({QJsonObject{}}).first().toObject().value(QStringLiteral("id")).toInteger();
    BrevaloApi api(m_shop->shopUrl(), kShopKey);

    const Outcome<void> marked = outcomeOf(api.markPrinted(id));
    QVERIFY2(marked.done, qPrintable(marked.error.value_or(QString())));
    // Read from the shop's own order store, not from the client's reply.
    QCOMPARE(orderWithId(m_shop->orders(), id).value(QStringLiteral("printed")).toInt(), 1);
}

void ShopClientTest::changeStatusSetsTheOrderStateOnTheShop() {
    const QJsonObject order = m_shop->addOrders({QJsonObject{}}).first().toObject();
    const qint64 id = order.value(QStringLiteral("id")).toInteger();
    BrevaloApi api(m_shop->shopUrl(), kShopKey);

    const Outcome<void> changed =
        outcomeOf(api.changeStatus(order.value(QStringLiteral("id_order")).toInteger(), 14));
    QVERIFY2(changed.done, qPrintable(changed.error.value_or(QString())));
    QCOMPARE(orderWithId(m_shop->orders(), id).value(QStringLiteral("state_id")).toInteger(), 14);
}

void ShopClientTest::sendReadyReturnsTheModulesReply() {
    // The order carries a language and a ticket e-mail, which sendReady is expected to report back
    // from the module's reply.
    const qint64 id =
        m_shop
            ->addOrders(
                {QJsonObject{{QStringLiteral("lang"), QStringLiteral("es")},
                             {QStringLiteral("ticket"), QJsonObject{{QStringLiteral("customer_email"),
                                                                     QStringLiteral("lucia@example.com")}}}}})
            .first()
            .toObject()
            .value(QStringLiteral("id"))
            .toInteger();
    BrevaloApi api(m_shop->shopUrl(), kShopKey);

    const Outcome<SendReadyResult> sent = outcomeOf(api.sendReady(id));
    QVERIFY2(sent.value, qPrintable(sent.error.value_or(QString())));
    const QJsonObject stored = orderWithId(m_shop->orders(), id);
    QCOMPARE(sent.value->email, QStringLiteral("lucia@example.com"));
    QCOMPARE(sent.value->lang, QStringLiteral("es"));
    // ready_sent must be set and must match what the shop stored, so the client passes on the
    // module's values rather than making its own.
    QVERIFY(!sent.value->readySent.isEmpty());
    QCOMPARE(sent.value->readySent, stored.value(QStringLiteral("ready_sent")).toString());
    QCOMPARE(sent.value->readySentDisplay, stored.value(QStringLiteral("ready_sent_display")).toString());
}

void ShopClientTest::setClosedTodayReturnsTheShopsNewState() {
    BrevaloApi api(m_shop->shopUrl(), kShopKey);

    const Outcome<bool> closed = outcomeOf(api.setClosedToday(true));
    QCOMPARE(closed.value, std::optional<bool>(true));
    // An empty setShop is used here only to read back the shop's current closed_today.
    QCOMPARE(m_shop->setShop({}).value(QStringLiteral("closed_today")), QJsonValue(true));

    const Outcome<bool> reopened = outcomeOf(api.setClosedToday(false));
    QCOMPARE(reopened.value, std::optional<bool>(false));
    QCOMPARE(m_shop->setShop({}).value(QStringLiteral("closed_today")), QJsonValue(false));
}

// Each block gets its own server on its own port, destroyed at its closing brace.
void ShopClientTest::onlyBooleanTrueCountsAsSuccessOrClosed() {
    {
        // success is the number 1, not true, so the status change must be refused.
        FixedReplyShop shop({{QStringLiteral("success"), 1}});
        QVERIFY(shop.listening());
        BrevaloApi api(shop.shopUrl(), kShopKey);
        QCOMPARE(outcomeOf(api.changeStatus(1001, 3)).error.value_or(QString()),
                 QStringLiteral("Status change refused"));
    }
    {
        // success is true but closed_today is 1 rather than true, so the shop is reported as open.
        FixedReplyShop shop({{QStringLiteral("success"), true}, {QStringLiteral("closed_today"), 1}});
        QVERIFY(shop.listening());
        BrevaloApi api(shop.shopUrl(), kShopKey);
        QCOMPARE(outcomeOf(api.setClosedToday(true)).value, std::optional<bool>(false));
    }
}

// Each row gives the action, the fault the shop plays once, an optional module error text and a
// path suffix. It also gives the key, a time limit in milliseconds (0 for the default) and the one
// expected message.
void ShopClientTest::failureBecomesOneMessageWithoutTheKey_data() {
    QTest::addColumn<QString>("action");
    // Played by the demo shop for the next request of the action; empty for none.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("moduleError");
    // Appended to the shop URL.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<QString>("message");

    const QString none;
    // With a 300 ms limit, the shop's delayed answer arrives too late.
    QTest::newRow("time-out") << "info"
                              << "delay" << none << none << kShopKey << 300
                              << "The shop is not responding (timed out)";
    // No fault is set; the wrong key alone makes the shop answer 403.
    QTest::newRow("403 for a wrong key")
        << "info" << none << none << none << kWrongKey << 0 << "Invalid security key";
    // An HTML page instead of JSON gets the message that hints at a wrong shop URL.
    QTest::newRow("HTML page") << "orders"
                               << "html" << none << none << kShopKey << 0
                               << "Unexpected reply from the shop (wrong shop URL?)";
    QTest::newRow("object where a list is expected")
        << "orders"
        << "wrong_shape" << none << none << kShopKey << 0 << "Unexpected reply from the shop";
    QTest::newRow("list where an object is expected")
        << "info"
        << "wrong_shape" << none << none << kShopKey << 0 << "Unexpected reply from the shop";
    QTest::newRow("list where an object with success is expected")
        << "mark_printed"
        << "wrong_shape" << none << none << kShopKey << 0 << "Unexpected reply from the shop";
    QTest::newRow("status 500") << "get_statuses"
                                << "status500" << none << none << kShopKey << 0
                                << "HTTP error 500 from the shop";
    // The extra path leads to a page the shop does not have, so a 404 comes back without any fault
    // set.
    QTest::newRow("status 404") << "info" << none << none << "module/brevalo/dashboard/missing" << kShopKey
                                << 0 << "HTTP error 404 from the shop";
    QTest::newRow("mark printed refused")
        << "mark_printed"
        << "refuse" << none << none << kShopKey << 0 << "Cannot mark the order as printed";
    QTest::newRow("state change refused")
        << "change_status"
        << "refuse" << none << none << kShopKey << 0 << "Status change refused";
    QTest::newRow("ready e-mail refused")
        << "send_ready"
        << "refuse" << none << none << kShopKey << 0 << "Sending the email failed";
    QTest::newRow("closing refused") << "set_closed_today"
                                     << "refuse" << none << none << kShopKey << 0
                                     << "Cannot change whether orders are open";
    // The module's own error text is shown instead of the client's generic refusal message.
    QTest::newRow("module's own error text")
        << "change_status"
        << "refuse"
        << "Commande verrouillée" << none << kShopKey << 0 << "Commande verrouillée";
    // The module echoes the key both raw and encoded, and both forms must be masked in the shown
    // message.
    QTest::newRow("module's error text echoing the key")
        << "send_ready"
        << "refuse" << QStringLiteral("Cl\u00e9 %1 (%2) inconnue").arg(kShopKey, encoded(kShopKey)) << none
        << kShopKey << 0 << "Cl\u00e9 *** (***) inconnue";
    // No fault is set: order 7 does not exist, and the shop's own refusal text comes through.
    QTest::newRow("module refusing an order it does not have")
        << "mark_printed" << none << none << none << kShopKey << 0 << "Commande introuvable";
}

void ShopClientTest::failureBecomesOneMessageWithoutTheKey() {
    QFETCH(QString, action);
    QFETCH(QString, mode);
    QFETCH(QString, moduleError);
    QFETCH(QString, path);
    QFETCH(QString, key);
    QFETCH(int, timeoutMs);
    QFETCH(QString, message);

    // times 1 limits the fault to the next request of that action.
    if (!mode.isEmpty()) {
        QJsonObject fault{
            {QStringLiteral("action"), action}, {QStringLiteral("mode"), mode}, {QStringLiteral("times"), 1}};
        if (!moduleError.isEmpty())
            fault.insert(QStringLiteral("error"), moduleError);
        QVERIFY(m_shop->setFault(fault));
    }
    // 0 in the row means the client's default time limit.
    const std::chrono::milliseconds timeout =
        timeoutMs > 0 ? std::chrono::milliseconds(timeoutMs) : BrevaloApi::kDefaultTimeout;
    BrevaloApi api(m_shop->shopUrl() + path, key, timeout);

    const Outcome<void> outcome = runAction(api, action);
    QCOMPARE(outcome.error.value_or(QStringLiteral("<no error>")), message);
    // If there were no error, the QCOMPARE above would already have ended the test, so error is
    // set here.
    QVERIFY(carriesNoKey(*outcome.error, key));
}

void ShopClientTest::socketFailureGivesShopUnreachableWithoutTheKey_data() {
    QTest::addColumn<bool>("listening");
    QTest::newRow("connection refused") << false;
    QTest::newRow("connection closed before any reply") << true;
}

void ShopClientTest::socketFailureGivesShopUnreachableWithoutTheKey() {
    QFETCH(bool, listening);

    // Port 0 lets the system choose a free port. It is read before a possible close, so the client
    // still has a real port to try.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    if (listening) {
        connect(&server, &QTcpServer::newConnection, this, [&server] {
            // Each connection is closed at once, before any reply is written.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                socket->close();
                socket->deleteLater();
            }
        });
    } else {
        // After closing, nobody listens on the port, so the connection is refused.
        server.close();
    }
    BrevaloApi api(QStringLiteral("http://127.0.0.1:%1/").arg(port), kShopKey);

    const QString message = outcomeOf(api.fetchInfo()).error.value_or(QString());
    QVERIFY2(message.startsWith(QStringLiteral("Shop unreachable: ")), qPrintable(message));
    // The message must give a reason after the prefix, not the prefix alone.
    QVERIFY(message.size() > QStringLiteral("Shop unreachable: ").size());
    if (!listening)
        QCOMPARE(message, QStringLiteral("Shop unreachable: Connection refused"));
    QVERIFY(carriesNoKey(message, kShopKey));
}

void ShopClientTest::untrustedCertificateGivesHttpsCertificateError() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString certificatePath = dir.filePath(QStringLiteral("cert.pem"));
    const QString keyPath = dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), keyPath,
                   QStringLiteral("-out"), certificatePath});
    // Waits up to the default 30 seconds. A missing or failing openssl makes the exit code check
    // fail.
    QVERIFY(openssl.waitForFinished());
    QCOMPARE(openssl.exitCode(), 0);

    QFile certificateFile(certificatePath);
    QFile keyFile(keyPath);
    QVERIFY(certificateFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(&certificateFile, QSsl::Pem));
    // The key is read as EC in PEM form, matching -newkey ec above.
    configuration.setPrivateKey(QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
    QVERIFY(!configuration.localCertificate().isNull() && !configuration.privateKey().isNull());

    QSslServer server;
    server.setSslConfiguration(configuration);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    bool handshakeStarted = false;
    // Set when a client starts TLS, so a rejected certificate can be told apart from a server that
    // never answered.
    connect(&server, &QSslServer::startedEncryptionHandshake, this, [&] { handshakeStarted = true; });

    BrevaloApi api(QStringLiteral("https://127.0.0.1:%1/").arg(server.serverPort()), kShopKey);
    const QString message = outcomeOf(api.fetchInfo()).error.value_or(QString());

    QCOMPARE(message, QStringLiteral("HTTPS certificate error"));
    // The failure came from the handshake, not from a server that never answered.
    QVERIFY(handshakeStarted);
}

void ShopClientTest::messagesFollowTheCurrentLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("message");

    // Each row sets a fault, switches the language and expects the translated text.
    QTest::newRow("French HTTP error") << "fr"
                                       << "info"
                                       << "status500"
                                       << "Erreur HTTP 500 de la boutique";
    QTest::newRow("Spanish HTTP error") << "es"
                                        << "info"
                                        << "status500"
                                        << "Error HTTP 500 de la tienda";
    QTest::newRow("French refusal fallback") << "fr"
                                             << "mark_printed"
                                             << "refuse"
                                             << "Impossible de marquer la commande comme imprimée";
    QTest::newRow("Spanish non-JSON reply")
        << "es"
        << "orders"
        << "html"
        << "Respuesta inesperada de la tienda (¿URL de la tienda incorrecta?)";
}

void ShopClientTest::messagesFollowTheCurrentLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, action);
    QFETCH(QString, mode);
    QFETCH(QString, message);

    QVERIFY(m_shop->setFault(
        {{QStringLiteral("action"), action}, {QStringLiteral("mode"), mode}, {QStringLiteral("times"), 1}}));
    // cleanup puts English back after this test.
    Language::apply(language);
    BrevaloApi api(m_shop->shopUrl(), kShopKey);

    QCOMPARE(runAction(api, action).error.value_or(QStringLiteral("<no error>")), message);
}

void ShopClientTest::requestUnderWayRunsToItsEndWhenTheClientGoes_data() {
    QTest::addColumn<bool>("destroyed");
    QTest::newRow("client closed") << false;
    QTest::newRow("client destroyed") << true;
}

// Whether the client is only closed or fully destroyed, a request already sent must still finish
// with the shop's answer.
void ShopClientTest::requestUnderWayRunsToItsEndWhenTheClientGoes() {
    QFETCH(bool, destroyed);

    // The late answer keeps the request waiting while the client goes.
    QVERIFY(m_shop->setFault({{QStringLiteral("action"), QStringLiteral("info")},
                             {QStringLiteral("mode"), QStringLiteral("delay")},
                             {QStringLiteral("delay_ms"), 1000},
                             {QStringLiteral("times"), 1}}));
    auto api = std::make_unique<BrevaloApi>(m_shop->shopUrl(), kShopKey);
    // The task is held apart from the client, so it can still be awaited after the client is gone.
    QCoro::Task<ShopInfo> request = api->fetchInfo();
    // Let the request reach the shop before the client goes.
    QTRY_COMPARE(m_shop->requests().size(), 1);
    // The 1000 ms delay keeps the reply from having arrived yet.
    QVERIFY(!request.isReady());
    if (destroyed)
        api.reset();
    else
        api->close();

    // outcomeOf runs the task to its end after the client was closed or destroyed.
    const Outcome<ShopInfo> info = outcomeOf(std::move(request));
    QVERIFY2(info.value, qPrintable(info.error.value_or(QString())));
    QVERIFY(!info.value->shopName().isEmpty());
}

// Once closed, the client fails a new request as unreachable, and the shop records nothing.
void ShopClientTest::closedClientSendsNothing() {
    BrevaloApi api(m_shop->shopUrl(), kShopKey);
    api.close();

    const Outcome<ShopInfo> info = outcomeOf(api.fetchInfo());
    QVERIFY(info.error);
    QVERIFY(info.error->startsWith(QStringLiteral("Shop unreachable: ")));
    QVERIFY(m_shop->requests().isEmpty());
}

// The answer comes in while this thread is busy past the time limit: when the event loop next
// turns, the reply's end and the time-out are both due. The request ends once, one way or the
// other, and nothing of its wait is touched after it ended.
void ShopClientTest::answerDueAsTheTimeRunsOutEndsTheRequestOnce() {
    // The limit is 100 ms, and the 300 ms sleep below blocks the event loop past it, so the reply
    // and the time-out fall due together.
    BrevaloApi api(m_shop->shopUrl(), kShopKey, 100ms);
    // Ten rounds, because which of the two is handled first depends on timing.
    for (int round = 0; round < 10; ++round) {
        const auto info = follow(api.fetchInfo());
        QThread::msleep(300);
        // Allows up to 20 seconds for the request to end.
        QTRY_VERIFY_WITH_TIMEOUT(info->done, 20000);
        // Either outcome is accepted, but a failure must be exactly the time-out text in the
        // current language.
        QVERIFY2(info->value || info->error == Language::texts().boutiqueDelaiDepasse(),
                 qPrintable(info->error.value_or(QString())));
        // Whatever was still due for the ended request is delivered now.
        QTest::qWait(50);
    }
}

QTEST_GUILESS_MAIN(ShopClientTest)
#include "tst_shop_client.moc"

