// The demo shop stands in for the shop module in every shop-link test and in the demo; these tests
// pin down the behaviour those rely on, over real HTTP.

#include "support/demo_shop_process.h"

#include <memory>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace brevalo;

namespace {

// Several checks are laid out around this day: orders-by-day rows ask for the day before and the
// day after, and dates in replies must start with it.
constexpr auto kToday = "2024-05-03";
// Selects the module's dashboard controller on the front-controller address. moduleTarget and
// several data rows put it before their own parameters.
const QByteArray kModuleQuery = QByteArrayLiteral("fc=module&module=brevalo&controller=dashboard");

// One HTTP exchange as it went over the wire.
struct HttpAnswer {
    // Stays 0 when no answer could be read, which the dropped-connection fault row expects.
    int status = 0;
    QByteArray contentType;
    QByteArray body;

    // Undefined stands for an empty or non-JSON body, so a data row can expect
    // QJsonValue::Undefined to say "not JSON".
    QJsonValue json() const {
        const QJsonDocument document = QJsonDocument::fromJson(body);
        if (document.isArray())
            return document.array();
        if (document.isObject())
            return document.object();
        return QJsonValue(QJsonValue::Undefined);
    }
};

// Sends a GET with the request target written byte for byte: the decoding tests need queries that
// a URL class would re-encode before sending.
class RawRequest {
public:
    RawRequest(const QString& shopUrl, const QByteArray& target) {
        const QUrl url(shopUrl);
        // QHostAddress takes only a literal IP address, so the shop URL must give a numeric host
        // with a port.
        m_socket.connectToHost(QHostAddress(url.host()), quint16(url.port()));
        // If the connection fails, nothing is written; answer() then returns an empty HttpAnswer.
        if (!m_socket.waitForConnected(5000))
            return;
        m_socket.write("GET " + target + " HTTP/1.1\r\nHost: " + url.authority().toLatin1() +
                      "\r\nAccept: application/json\r\n\r\n");
        m_socket.flush();
    }

    // Whether any byte of the answer arrives within this wait.
    bool answersWithin(int milliseconds) {
        return m_socket.bytesAvailable() > 0 || m_socket.waitForReadyRead(milliseconds);
    }

    void abort() { m_socket.abort(); }

    // Collects bytes until the header block and Content-Length body bytes are in. Example: headers
    // ending at index 100 with a length of 20 need 124 bytes. With no Content-Length header the
    // length parses as 0 and the body is empty.
    HttpAnswer answer() {
        QByteArray received;
        for (;;) {
            received += m_socket.readAll();
            const qsizetype headersEnd = received.indexOf("\r\n\r\n");
            if (headersEnd >= 0) {
                const QByteArray head = received.first(headersEnd);
                const qsizetype bodyLength = headerValue(head, "content-length").toLongLong();
                if (received.size() >= headersEnd + 4 + bodyLength) {
                    HttpAnswer answer;
                    // "HTTP/1.1 404 Not Found" splits on spaces into words whose second, "404", is
                    // the status.
                    answer.status = head.split(' ').value(1).toInt();
                    answer.contentType = headerValue(head, "content-type");
                    answer.body = received.sliced(headersEnd + 4, bodyLength);
                    return answer;
                }
            }
            // 15 s without new bytes ends the wait with an empty answer. The delay test's default
            // 20 s delay outlasts this wait, so that test asks answersWithin instead.
            if (!m_socket.waitForReadyRead(15000))
                return {};
        }
    }

private:
    // The line's name is lower-cased before comparing, so callers pass the name in lower case.
    // Trimming removes the '\r' left by splitting on '\n'.
    static QByteArray headerValue(const QByteArray& head, const QByteArray& name) {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.first(colon).trimmed().toLower() == name)
                return line.sliced(colon + 1).trimmed();
        }
        return {};
    }

    QTcpSocket m_socket;
};

HttpAnswer rawGet(const QString& shopUrl, const QByteArray& target) {
    return RawRequest(shopUrl, target).answer();
}

QByteArray moduleTarget(const DemoShopProcess& shop, const QByteArray& query) {
    // The key and the query are appended byte for byte, so callers pass queries already encoded as
    // they should be sent.
    return "/index.php?" + kModuleQuery + "&key=" + shop.key().toUtf8() + '&' + query;
}

// Returns an empty object when no order has this id, so a lookup of a missing field then compares
// as Undefined.
QJsonObject orderWithId(const QJsonArray& orders, int id) {
    for (const QJsonValue& order : orders) {
        if (order.toObject().value(QLatin1String("id")).toInt() == id)
            return order.toObject();
    }
    return {};
}

} // namespace

class DemoShopTest : public QObject {
    Q_OBJECT

private:
    // Started anew in init() and destroyed in cleanup(), so each test function begins with an
    // empty store, no faults and no recorded requests.
    std::unique_ptr<DemoShopProcess> m_shop;

    HttpAnswer module(const QByteArray& query) {
        // Goes through the fixture's shop and its key; tests that need another key or path call
        // rawGet directly.
        return rawGet(m_shop->shopUrl(), moduleTarget(*m_shop, query));
    }

private slots:
    void init() {
        // init() gives no key, so this shop answers to DemoShopProcess::defaultKey(). The --today
        // argument makes kToday the shop's day.
        m_shop = std::make_unique<DemoShopProcess>(
            QStringList{QStringLiteral("--today"), QString::fromLatin1(kToday)});
        QVERIFY(m_shop->start());
    }

    void cleanup() { m_shop.reset(); }

    void printsItsAddressAndQuitsCleanlyOnTerminate() {
        // rawGet reads host and port from this address, so the loopback host and a positive port
        // are what the rest of the tests depend on.
        QVERIFY(m_shop->shopUrl().startsWith(QLatin1String("http://127.0.0.1:")));
        QVERIFY(m_shop->shopUrl().endsWith(u'/'));
        QVERIFY(QUrl(m_shop->shopUrl()).port() > 0);
        QVERIFY(m_shop->stop());
    }

    // The value of one parameter, written as the client put it on the wire, and what PHP reads.
    void decodesValuesAsPhpDoes_data() {
        // "encoded" is sent unchanged after "probe="; "decoded" is what the shop is expected to
        // record for probe.
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("plus is a space") << QByteArray("a+b") << QStringLiteral("a b");
        QTest::newRow("encoded plus") << QByteArray("a%2Bb") << QStringLiteral("a+b");
        QTest::newRow("encoded plus, lower-case hex") << QByteArray("a%2bb") << QStringLiteral("a+b");
        QTest::newRow("encoded ampersand") << QByteArray("a%26b") << QStringLiteral("a&b");
        // Only the first '=' splits name from value; later ones belong to the value.
        QTest::newRow("equals sign after the first") << QByteArray("a=b=c") << QStringLiteral("a=b=c");
        QTest::newRow("encoded equals sign") << QByteArray("a%3Db") << QStringLiteral("a=b");
        QTest::newRow("encoded hash") << QByteArray("a%23b") << QStringLiteral("a#b");
        QTest::newRow("encoded percent") << QByteArray("100%25") << QStringLiteral("100%");
        QTest::newRow("encoded space") << QByteArray("a%20b") << QStringLiteral("a b");
        QTest::newRow("UTF-8 e acute") << QByteArray("caf%C3%A9") << QStringLiteral("café");
        // A '%' not followed by two hex digits is kept as it is, along with the characters after
        // it.
        QTest::newRow("percent without hex digits stays") << QByteArray("50%zz") << QStringLiteral("50%zz");
        // Traced: "5" stays, the lone "%" stays, "+" becomes a space, "%2B" becomes "+", and the
        // trailing "%" has no digits and stays, giving "5% +%".
        QTest::newRow("stray percent beside an escape") << QByteArray("5%+%2B%") << QStringLiteral("5% +%");
        QTest::newRow("everything at once")
            << QByteArray("x%2By+z%26w%3Dv%23u%25t%20%C3%A9") << QStringLiteral("x+y z&w=v#u%t é");
    }

    void decodesValuesAsPhpDoes() {
        QFETCH(QByteArray, encoded);
        QFETCH(QString, decoded);

        // The action must succeed, so the probe parameter really went through the module's request
        // parsing.
        QCOMPARE(module("action=info&probe=" + encoded).status, 200);

        // The shop records module requests in order of arrival, so the last one is this test's
        // request.
        const QJsonObject request = m_shop->requests().last().toObject();
        QCOMPARE(request.value(QLatin1String("params")).toObject().value(QLatin1String("probe")).toString(),
                 decoded);
        // raw_query keeping the exact bytes shows that the client did not alter them, so a wrong
        // params value can only come from the shop's decoding.
        QVERIFY(request.value(QLatin1String("raw_query"))
                    .toString()
                    .endsWith(QLatin1String("&probe=" + encoded)));
    }

    void decodesNamesRepeatsAndEmptyPairsAsPhpDoes() {
        // The query holds an empty pair between "&&", a name with an encoded space, a name without
        // '=', a pair with an empty name, a repeated name and a trailing '&'.
        QCOMPARE(module("action=info&&na%20me=1&flag&=orphan&twice=1&twice=2&").status, 200);

        const QJsonObject params =
            m_shop->requests().last().toObject().value(QLatin1String("params")).toObject();
        QCOMPARE(params.value(QLatin1String("na me")).toString(), QStringLiteral("1"));
        // A name without '=' is expected to be present with an empty string value, not absent or
        // null.
        QCOMPARE(params.value(QLatin1String("flag")), QJsonValue(QString()));
        // For a repeated name the last value wins.
        QCOMPARE(params.value(QLatin1String("twice")).toString(), QStringLiteral("2"));
        // The "=orphan" pair has an empty name and is expected to be dropped rather than stored
        // under "".
        QVERIFY(!params.contains(QString()));
    }

    void recordsPathMethodAndHeadersOfModuleRequests() {
        // A language folder before index.php checks that the recorded path keeps the folder and
        // leaves out the query string.
        QCOMPARE(rawGet(m_shop->shopUrl(),
                        "/fr/index.php?" + kModuleQuery + "&key=" + m_shop->key().toUtf8() + "&action=info")
                     .status,
                 200);

        const QJsonArray requests = m_shop->requests();
        QCOMPARE(requests.size(), 1);
        const QJsonObject request = requests.first().toObject();
        QCOMPARE(request.value(QLatin1String("path")).toString(), QStringLiteral("/fr/index.php"));
        QCOMPARE(request.value(QLatin1String("method")).toString(), QStringLiteral("GET"));
        // The header name is looked up in lower case; the value is the Accept line that RawRequest
        // always sends.
        QCOMPARE(request.value(QLatin1String("headers")).toObject().value(QLatin1String("accept")).toString(),
                 QStringLiteral("application/json"));
    }

    void recordsWhenEachModuleRequestArrived() {
        QElapsedTimer between;
        // Started before the first request, so the elapsed time covers both arrivals at the shop.
        between.start();
        QCOMPARE(module("action=info").status, 200);
        QCOMPARE(module("action=get_statuses").status, 200);
        // Read after both answers have come back, so it is an upper bound on the time between the
        // two arrivals.
        const qint64 outside = between.elapsed();

        const QJsonArray requests = m_shop->requests();
        QCOMPARE(requests.size(), 2);
        // toInteger(-1) turns a missing or non-integer field into -1, which the next check
        // rejects.
        const qint64 first = requests.at(0).toObject().value(QLatin1String("received_ms")).toInteger(-1);
        const qint64 second = requests.at(1).toObject().value(QLatin1String("received_ms")).toInteger(-1);
        QVERIFY2(first >= 0, "the arrival time is a count of milliseconds");
        // The shop saw the two arrivals within the time the test took to send both (each clock
        // counts whole milliseconds, hence the one more).
        const QString seen = QStringLiteral("%1 then %2 ms, within %3").arg(first).arg(second).arg(outside);
        QVERIFY2(second >= first && second - first <= outside + 1, qPrintable(seen));
    }

    void answersOnlyAtTheModuleAddresses_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("json");
        // The fixture's shop was started without a key, so these rows use the default one.
        const QByteArray key = "key=" + DemoShopProcess::defaultKey().toUtf8() + "&action=info";
        QTest::newRow("front controller")
            << QByteArray("/index.php?" + kModuleQuery + '&' + key) << 200 << true;
        QTest::newRow("front controller in a folder")
            << QByteArray("/shop/fr/index.php?" + kModuleQuery + '&' + key) << 200 << true;
        QTest::newRow("friendly address") << QByteArray("/module/brevalo/dashboard?" + key) << 200 << true;
        QTest::newRow("friendly address under a language")
            << QByteArray("/fr/module/brevalo/dashboard?" + key) << 200 << true;
        // These rows reach a shop page but not the module: status 200 without JSON, and nothing
        // recorded.
        QTest::newRow("front controller without the module")
            << QByteArray("/index.php?" + key) << 200 << false;
        QTest::newRow("another module")
            << QByteArray("/index.php?fc=module&module=other&controller=dashboard&" + key) << 200 << false;
        QTest::newRow("shop home page") << QByteArray("/") << 200 << false;
        // Only an unknown path answers 404.
        QTest::newRow("unknown page") << QByteArray("/nowhere?" + key) << 404 << false;
    }

    void answersOnlyAtTheModuleAddresses() {
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        QFETCH(bool, json);

        const HttpAnswer answer = rawGet(m_shop->shopUrl(), target);

        QCOMPARE(answer.status, status);
        // A JSON row needs both the content type and a body that parses to an object.
        QCOMPARE(answer.contentType.startsWith("application/json"), json);
        QCOMPARE(answer.json().isObject(), json);
        // Only requests that reach the module are recorded: one for each JSON row, none for the
        // others.
        QCOMPARE(m_shop->requests().size(), json ? 1 : 0);
    }

    void refusesAWrongOrMissingKey_data() {
        QTest::addColumn<QByteArray>("keyParameter");
        QTest::addColumn<int>("status");
        // The process key, "a+b&c=d é", has to travel percent-encoded.
        QTest::newRow("encoded key") << QByteArray("&key=a%2Bb%26c%3Dd%20%C3%A9") << 200;
        // "+" decodes to a space, so this form still yields the same key.
        QTest::newRow("space encoded as plus") << QByteArray("&key=a%2Bb%26c%3Dd+%C3%A9") << 200;
        // An unencoded "+" decodes to a space and changes the key.
        QTest::newRow("plus left unencoded") << QByteArray("&key=a+b%26c%3Dd%20%C3%A9") << 403;
        // An unencoded "&" cuts the value at "a+b" and starts a new pair, so the key no longer
        // matches.
        QTest::newRow("ampersand left unencoded") << QByteArray("&key=a%2Bb&c%3Dd%20%C3%A9") << 403;
        // The same characters in other letter case are refused, so the key comparison is expected
        // to be case-sensitive.
        QTest::newRow("other case") << QByteArray("&key=A%2BB%26C%3DD%20%C3%89") << 403;
        QTest::newRow("empty key") << QByteArray("&key=") << 403;
        QTest::newRow("no key") << QByteArray() << 403;
    }

    void refusesAWrongOrMissingKey() {
        QFETCH(QByteArray, keyParameter);
        QFETCH(int, status);
        // A second shop with a key full of reserved and non-ASCII characters; the fixture's shop
        // runs alongside but is not queried.
        DemoShopProcess shop({}, QStringLiteral("a+b&c=d é"));
        QVERIFY(shop.start());

        const HttpAnswer answer =
            rawGet(shop.shopUrl(), "/index.php?" + kModuleQuery + keyParameter + "&action=info");

        QCOMPARE(answer.status, status);
        // Even a refused request is recorded, so one request is expected whether the status is 200
        // or 403.
        QCOMPARE(shop.requests().size(), 1);
    }

    void infoDescribesTheShop() {
        const QJsonObject info = module("action=info").json().toObject();

        // The shop reports the day passed with --today.
        QCOMPARE(info.value(QLatin1String("server_date")).toString(), QString::fromLatin1(kToday));
        // Only the length, 8 characters, is checked; the time itself changes from run to run.
        QCOMPARE(info.value(QLatin1String("server_time")).toString().size(), 8);
        QCOMPARE(info.value(QLatin1String("module_active")), QJsonValue(true));
        QCOMPARE(info.value(QLatin1String("opening_hours")), QJsonValue(true));
        QCOMPARE(info.value(QLatin1String("closed_today")), QJsonValue(false));
        QVERIFY(info.value(QLatin1String("excluded_states")).isArray());
        for (const char* key : {"shop_name", "module_name", "module_version"})
            QVERIFY2(!info.value(QLatin1String(key)).toString().isEmpty(), key);
    }

    void shopOverridesChangeInfoAndToday() {
        // setShop returns the shop's settings after the overrides, so the new date can be read
        // back at once.
        const QJsonObject overridden =
            m_shop->setShop({{QStringLiteral("server_date"), QStringLiteral("2024-06-01")},
                            {QStringLiteral("excluded_states"), QJsonArray{QStringLiteral("6"), 0, 8}},
                            {QStringLiteral("opening_hours"), QJsonValue::Null}});
        QCOMPARE(overridden.value(QLatin1String("server_date")).toString(), QStringLiteral("2024-06-01"));

        const QJsonObject info = module("action=info").json().toObject();
        QCOMPARE(info.value(QLatin1String("server_date")).toString(), QStringLiteral("2024-06-01"));
        // The mixed array of a string and numbers is passed on as given, with no conversion.
        QCOMPARE(info.value(QLatin1String("excluded_states")),
                 QJsonValue(QJsonArray{QStringLiteral("6"), 0, 8}));
        // A null override removes the field from info altogether.
        QVERIFY(!info.contains(QLatin1String("opening_hours")));
        // Orders without a date now fall on the overridden day, and "orders" without a date lists that day.
        m_shop->addOrders({QJsonObject()});
        // The undated order is dated 2024-06-01, so it shows in the default list but not under the
        // --today day.
        QCOMPARE(module("action=orders").json().toArray().size(), 1);
        QCOMPARE(module("action=orders&date=2024-05-03").json().toArray().size(), 0);
    }

    void addedOrdersCarryEveryFieldWithDefaults() {
        // One empty order takes every default; the second gives a string "printed" and a partial
        // ticket, to show that given values survive and missing ones are filled in.
        const QJsonArray stored = m_shop->addOrders(
            {QJsonObject(),
             QJsonObject{{QStringLiteral("printed"), QStringLiteral("true")},
                         {QStringLiteral("ticket"),
                          QJsonObject{{QStringLiteral("customer_name"), QStringLiteral("Inès")}}}}});

        QCOMPARE(stored.size(), 2);
        const QJsonObject first = stored[0].toObject();
        for (const char* key : {"id",
                                "id_order",
                                "order_date",
                                "order_date_display",
                                "pickup_time",
                                "printed",
                                "print_requested_at",
                                "ticket",
                                "state_id",
                                "state_name",
                                "state_color",
                                "customer_phone",
                                "ready_sms",
                                "delivery_address",
                                "ready_sent",
                                "ready_sent_display",
                                "payment_status",
                                "amount_paid",
                                "amount_paid_display",
                                "balance",
                                "balance_display"})
            QVERIFY2(first.contains(QLatin1String(key)), key);
        const QJsonObject ticket = first.value(QLatin1String("ticket")).toObject();
        for (const char* key :
             {"order_reference", "customer_name", "customer_email", "products", "total", "payment"})
            QVERIFY2(ticket.contains(QLatin1String(key)), key);
        const QJsonObject product = ticket.value(QLatin1String("products")).toArray().first().toObject();
        for (const char* key : {"name", "quantity", "price"})
            QVERIFY2(product.contains(QLatin1String(key)), key);
        // The first order added to an empty store gets id 1; printed defaults to the number 0 and
        // the date to the shop's day.
        QCOMPARE(first.value(QLatin1String("id")), QJsonValue(1));
        QCOMPARE(first.value(QLatin1String("printed")), QJsonValue(0));
        QVERIFY(first.value(QLatin1String("order_date")).toString().startsWith(QLatin1String(kToday)));
        // A default order carries a state whose name is this one.
        QCOMPARE(first.value(QLatin1String("state_name")).toString(), QStringLiteral("Paiement accepté"));

        // What a test gives is kept as given, odd values included, and the rest is filled in.
        const QJsonObject second = stored[1].toObject();
        QCOMPARE(second.value(QLatin1String("id")), QJsonValue(2));
        // A given value is kept even when its type is unusual: the string "true" is not turned
        // into a boolean or a number.
        QCOMPARE(second.value(QLatin1String("printed")), QJsonValue(QStringLiteral("true")));
        const QJsonObject secondTicket = second.value(QLatin1String("ticket")).toObject();
        QCOMPARE(secondTicket.value(QLatin1String("customer_name")).toString(), QStringLiteral("Inès"));
        // The ticket merges field by field: the given customer name stays, and the reference is
        // still filled in.
        QVERIFY(!secondTicket.value(QLatin1String("order_reference")).toString().isEmpty());
    }

    void addingAnOrderWithAKnownIdUpdatesIt() {
        // Order 7 is stored first with printed set to 1.
        m_shop->addOrders({QJsonObject{{QStringLiteral("id"), 7}, {QStringLiteral("printed"), 1}}});

        // Adding id 7 again overwrites the given fields of the stored order rather than adding a
        // second one.
        const QJsonArray stored = m_shop->addOrders(
            {QJsonObject{{QStringLiteral("id"), 7},
                         {QStringLiteral("printed"), 0},
                         {QStringLiteral("print_requested_at"), QStringLiteral("2024-05-03 12:00:00")},
                         {QStringLiteral("state_id"), 3}}});

        // Still one order, so the store was updated and not appended to.
        QCOMPARE(m_shop->orders().size(), 1);
        const QJsonObject order = stored.first().toObject();
        QCOMPARE(order.value(QLatin1String("printed")), QJsonValue(0));
        QCOMPARE(order.value(QLatin1String("print_requested_at")).toString(),
                 QStringLiteral("2024-05-03 12:00:00"));
        // The state name follows the new state_id 3, looked up in the statuses, not the name
        // stored earlier.
        QCOMPARE(order.value(QLatin1String("state_name")).toString(),
                 QStringLiteral("En cours de préparation"));
        // A later order without an id takes the next one.
        QCOMPARE(m_shop->addOrders({QJsonObject()}).first().toObject().value(QLatin1String("id")),
                 QJsonValue(8));
    }

    void ordersListsTheOrdersOfOneDay_data() {
        QTest::addColumn<QByteArray>("dateParameter");
        QTest::addColumn<QList<int>>("ids");
        // An absent or empty date means the shop's day, kToday.
        QTest::newRow("today when no date") << QByteArray() << QList<int>{1, 3};
        QTest::newRow("today when the date is empty") << QByteArray("&date=") << QList<int>{1, 3};
        QTest::newRow("today by date") << QByteArray("&date=2024-05-03") << QList<int>{1, 3};
        QTest::newRow("the day before") << QByteArray("&date=2024-05-02") << QList<int>{2};
        QTest::newRow("a day without orders") << QByteArray("&date=2024-05-04") << QList<int>{};
    }

    void ordersListsTheOrdersOfOneDay() {
        QFETCH(QByteArray, dateParameter);
        QFETCH(QList<int>, ids);
        // Ids 1, 2 and 3 go in this order; the third has no date and falls on kToday, so today's
        // list is {1, 3}.
        m_shop->addOrders({QJsonObject{{QStringLiteral("order_date"), QStringLiteral("2024-05-03 08:05:00")}},
                          QJsonObject{{QStringLiteral("order_date"), QStringLiteral("2024-05-02 23:59:59")}},
                          QJsonObject()});

        const QJsonValue reply = module("action=orders" + dateParameter).json();

        QVERIFY(reply.isArray());
        QList<int> found;
        for (const QJsonValue& order : reply.toArray())
            found.append(order.toObject().value(QLatin1String("id")).toInt());
        // The lists are compared in order, so orders of one day are expected in the order they
        // were stored.
        QCOMPARE(found, ids);
    }

    void ordersRefusesADateThatIsNotADay() {
        // %2F decodes to '/', so the shop sees "03/05/2024": a date, but not in the day form the
        // other rows use.
        const QJsonObject reply = module("action=orders&date=03%2F05%2F2024").json().toObject();

        // The refusal comes as JSON with success false; this test does not check the HTTP status.
        QCOMPARE(reply.value(QLatin1String("success")), QJsonValue(false));
        QVERIFY(!reply.value(QLatin1String("error")).toString().isEmpty());
    }

    void getStatusesListsTheOrderStates() {
        const QJsonArray statuses = module("action=get_statuses").json().toArray();

        // At least three states, each with a positive id, a name and a '#' colour.
        QVERIFY(statuses.size() >= 3);
        for (const QJsonValue& status : statuses) {
            const QJsonObject state = status.toObject();
            QVERIFY(state.value(QLatin1String("id_order_state")).toInt() > 0);
            QVERIFY(!state.value(QLatin1String("name")).toString().isEmpty());
            QVERIFY(state.value(QLatin1String("color")).toString().startsWith(u'#'));
        }
    }

    void markPrintedSetsThePrintedFlag() {
        // Two orders, ids 1 and 2; only the one named in the request may change.
        m_shop->addOrders({QJsonObject(), QJsonObject()});

        QCOMPARE(module("action=mark_printed&id=2").json(),
                 QJsonValue(QJsonObject{{QStringLiteral("success"), true}}));

        const QJsonArray orders = m_shop->orders();
        QCOMPARE(orderWithId(orders, 1).value(QLatin1String("printed")), QJsonValue(0));
        QCOMPARE(orderWithId(orders, 2).value(QLatin1String("printed")), QJsonValue(1));
    }

    void changeStatusTakesTheStateFromTheStatuses() {
        // change_status names the order by id_order (1207 here), while mark_printed and send_ready
        // name it by id.
        m_shop->addOrders({QJsonObject{{QStringLiteral("id"), 4}, {QStringLiteral("id_order"), 1207}}});

        QCOMPARE(module("action=change_status&id_order=1207&id_status=14").json(),
                 QJsonValue(QJsonObject{{QStringLiteral("success"), true}}));

        const QJsonObject order = orderWithId(m_shop->orders(), 4);
        QCOMPARE(order.value(QLatin1String("state_id")), QJsonValue(14));
        // Name and colour come from the state with id 14 in the shop's statuses.
        QCOMPARE(order.value(QLatin1String("state_name")).toString(), QStringLiteral("Prête à retirer"));
        QCOMPARE(order.value(QLatin1String("state_color")).toString(), QStringLiteral("#00A3E0"));
    }

    // The ticket's customer_email is where send_ready takes the address from.
    void sendReadyRecordsWhenTheEmailWent() {
        m_shop->addOrders(
            {QJsonObject{{QStringLiteral("ticket"), QJsonObject{{QStringLiteral("customer_email"),
                                                                 QStringLiteral("ines@example.fr")}}}}});

        const QJsonObject reply = module("action=send_ready&id=1").json().toObject();

        QCOMPARE(reply.value(QLatin1String("success")), QJsonValue(true));
        QCOMPARE(reply.value(QLatin1String("email")).toString(), QStringLiteral("ines@example.fr"));
        QCOMPARE(reply.value(QLatin1String("lang")).toString(), QStringLiteral("fr"));
        const QString sent = reply.value(QLatin1String("ready_sent")).toString();
        QVERIFY(sent.startsWith(QLatin1String(kToday)));
        // 19 characters is the length of the "2024-05-03 12:00:00" form used for
        // print_requested_at elsewhere in this file.
        QCOMPARE(sent.size(), 19);
        QVERIFY(!reply.value(QLatin1String("ready_sent_display")).toString().isEmpty());
        // The reply's time and display text are also stored on the order, so a later orders
        // listing shows them.
        const QJsonObject order = orderWithId(m_shop->orders(), 1);
        QCOMPARE(order.value(QLatin1String("ready_sent")).toString(), sent);
        QCOMPARE(order.value(QLatin1String("ready_sent_display")),
                 reply.value(QLatin1String("ready_sent_display")));
    }

    void setClosedTodayAnswersABoolean_data() {
        QTest::addColumn<QByteArray>("closed");
        QTest::addColumn<bool>("closedToday");
        QTest::newRow("close") << QByteArray("1") << true;
        QTest::newRow("open") << QByteArray("0") << false;
    }

    void setClosedTodayAnswersABoolean() {
        QFETCH(QByteArray, closed);
        QFETCH(bool, closedToday);
        // The flag is first set to the opposite value, so a matching reply can only come from this
        // action.
        m_shop->setShop({{QStringLiteral("closed_today"), !closedToday}});

        const QJsonObject reply = module("action=set_closed_today&closed=" + closed).json().toObject();

        QCOMPARE(reply.value(QLatin1String("success")), QJsonValue(true));
        QCOMPARE(reply.value(QLatin1String("closed_today")), QJsonValue(closedToday));
        // A follow-up info request shows the change was kept, not just echoed in the reply.
        QCOMPARE(module("action=info").json().toObject().value(QLatin1String("closed_today")),
                 QJsonValue(closedToday));
    }

    // Actions the module cannot carry out answer {"success": false, "error": ...} and change nothing.
    void refusesWhatItCannotDo_data() {
        QTest::addColumn<QByteArray>("query");
        // The action, an unknown or missing id, an unknown state, a missing e-mail or a bad flag
        // value is what each row's refusal rests on.
        QTest::newRow("mark an unknown order printed") << QByteArray("action=mark_printed&id=99");
        QTest::newRow("mark printed without an id") << QByteArray("action=mark_printed");
        QTest::newRow("change the state of an unknown order")
            << QByteArray("action=change_status&id_order=99&id_status=3");
        QTest::newRow("change to an unknown state")
            << QByteArray("action=change_status&id_order=1001&id_status=99");
        QTest::newRow("send ready for an unknown order") << QByteArray("action=send_ready&id=99");
        // Order 2 below is stored with an empty customer_email.
        QTest::newRow("send ready without an e-mail address") << QByteArray("action=send_ready&id=2");
        // Only the literal values 1 and 0 are accepted; "true" is refused.
        QTest::newRow("closed neither 1 nor 0") << QByteArray("action=set_closed_today&closed=true");
    }

    void refusesWhatItCannotDo() {
        QFETCH(QByteArray, query);
        m_shop->addOrders(
            {QJsonObject(), QJsonObject{{QStringLiteral("ticket"),
                                         QJsonObject{{QStringLiteral("customer_email"), QString()}}}}});
        // Snapshots taken after setup, so any change made by the refused action shows in the
        // comparisons below.
        const QJsonArray before = m_shop->orders();
        // closed_today is compared too, since the set_closed_today row changes no order.
        const QJsonObject infoBefore = module("action=info").json().toObject();

        const HttpAnswer answer = module(query);

        QCOMPARE(answer.status, 200);
        const QJsonObject reply = answer.json().toObject();
        QCOMPARE(reply.value(QLatin1String("success")), QJsonValue(false));
        QVERIFY(!reply.value(QLatin1String("error")).toString().isEmpty());
        QCOMPARE(m_shop->orders(), before);
        QCOMPARE(module("action=info").json().toObject().value(QLatin1String("closed_today")),
                 infoBefore.value(QLatin1String("closed_today")));
    }

    void answersAnUnknownActionWithAJsonError() {
        const HttpAnswer answer = module("action=print_everything");

        // An unknown action gets status 400, unlike the refusals above, which answer 200.
        QCOMPARE(answer.status, 400);
        QCOMPARE(answer.json().toObject().value(QLatin1String("success")), QJsonValue(false));
        QVERIFY(answer.json()
                    .toObject()
                    .value(QLatin1String("error"))
                    .toString()
                    .contains(QLatin1String("print_everything")));
    }

    void faultsReplaceTheAnswer_data() {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        // A data row uses Undefined here when the body must not parse as JSON.
        QTest::addColumn<QJsonValue>("body"); // undefined: not JSON
        // A fault names the action it hits and the mode that replaces the answer.
        const auto fault = [](const char* action, const char* mode) {
            return QJsonObject{{QStringLiteral("action"), QString::fromLatin1(action)},
                               {QStringLiteral("mode"), QString::fromLatin1(mode)}};
        };
        const QJsonValue notJson(QJsonValue::Undefined);
        QTest::newRow("server error") << fault("info", "status500") << QByteArray("action=info") << 500
                                      << QByteArray("text/html") << notJson;
        QTest::newRow("HTML page") << fault("orders", "html") << QByteArray("action=orders") << 200
                                   << QByteArray("text/html") << notJson;
        QTest::newRow("object instead of the orders array")
            << fault("orders", "wrong_shape") << QByteArray("action=orders") << 200
            << QByteArray("application/json") << QJsonValue(QJsonObject{{QStringLiteral("success"), true}});
        QTest::newRow("object instead of the statuses array")
            << fault("get_statuses", "wrong_shape") << QByteArray("action=get_statuses") << 200
            << QByteArray("application/json") << QJsonValue(QJsonObject{{QStringLiteral("success"), true}});
        QTest::newRow("array instead of the info object")
            << fault("info", "wrong_shape") << QByteArray("action=info") << 200
            << QByteArray("application/json")
            << QJsonValue(QJsonArray{QJsonObject{{QStringLiteral("success"), true}}});
        QTest::newRow("array instead of the mark reply")
            << fault("mark_printed", "wrong_shape") << QByteArray("action=mark_printed&id=1") << 200
            << QByteArray("application/json")
            << QJsonValue(QJsonArray{QJsonObject{{QStringLiteral("success"), true}}});
        QTest::newRow("refusal without error text")
            << fault("mark_printed", "refuse") << QByteArray("action=mark_printed&id=1") << 200
            << QByteArray("application/json") << QJsonValue(QJsonObject{{QStringLiteral("success"), false}});
        QJsonObject refusalWithText = fault("change_status", "refuse");
        refusalWithText.insert(QStringLiteral("error"), QStringLiteral("Commande verrouillée"));
        QTest::newRow("refusal with error text")
            << refusalWithText << QByteArray("action=change_status&id_order=1001&id_status=3") << 200
            << QByteArray("application/json")
            << QJsonValue(QJsonObject{{QStringLiteral("success"), false},
                                      {QStringLiteral("error"), QStringLiteral("Commande verrouillée")}});
        // With a dropped connection nothing is read: status 0 and an empty content type, and
        // startsWith of an empty prefix always holds.
        QTest::newRow("dropped connection")
            << fault("mark_printed", "drop") << QByteArray("action=mark_printed&id=1") << 0 << QByteArray()
            << notJson;
        // "*" hits any action, here send_ready.
        QTest::newRow("every action") << fault("*", "status500") << QByteArray("action=send_ready&id=1")
                                      << 500 << QByteArray("text/html") << notJson;
    }

    void faultsReplaceTheAnswer() {
        QFETCH(QJsonObject, fault);
        QFETCH(QByteArray, query);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QJsonValue, body);
        m_shop->addOrders({QJsonObject()});
        const QJsonArray before = m_shop->orders();
        // setFault reports whether the shop accepted the setting; a rejected one would leave the
        // normal answer in place.
        QVERIFY(m_shop->setFault(fault));

        const HttpAnswer answer = module(query);

        // The status and content type checks apply to every row; json() compares as Undefined for
        // the non-JSON rows.
        QCOMPARE(answer.status, status);
        QVERIFY(answer.contentType.startsWith(contentType));
        QCOMPARE(answer.json(), body);
        // A faulty answer stands for a module that did nothing.
        QCOMPARE(m_shop->orders(), before);
    }

    // What a run of requests met, one letter each: the same seed must give the same run.
    QString chaosRun(int requests) {
        // The checks run in order, so a 500 answer counts as '5' even when it also carries an HTML
        // content type.
        QString run;
        for (int i = 0; i < requests; ++i) {
            // Order 1 exists, so a normal answer is a success and maps to '.'.
            const HttpAnswer answer = module("action=mark_printed&id=1");
            run += answer.status == 500                               ? u'5'
                   : answer.contentType.startsWith("text/html")       ? u'h'
                   : answer.json() == QJsonObject{{"success", false}} ? u'r'
                                                                      : u'.';
        }
        return run;
    }

    void chaosPlaysASeededShareOfFaultsUntilSwitchedOff() {
        m_shop->addOrders({QJsonObject()});
        // Half of the requests should meet a fault, chosen by a generator started from seed 42,
        // using only the three listed modes.
        const QJsonObject chaos{
            {"share", 0.5}, {"seed", 42}, {"modes", QJsonArray{"status500", "html", "refuse"}}};
        QVERIFY(m_shop->control("POST", QStringLiteral("/_demo/chaos"), chaos).isObject());
        const QString first = chaosRun(40);
        // Posting the same settings again is expected to restart the sequence, so the second run
        // must repeat the first.
        QVERIFY(m_shop->control("POST", QStringLiteral("/_demo/chaos"), chaos).isObject());
        const QString second = chaosRun(40);

        QCOMPARE(second, first);
        const qsizetype faulty = first.size() - first.count(u'.');
        // About 20 of 40 should be faulty; the wide 5 to 35 range keeps the check from depending
        // on a lucky seed.
        QVERIFY2(faulty > 5 && faulty < 35, qPrintable(first));
        const QJsonObject played =
            m_shop->control("GET", QStringLiteral("/_demo/chaos")).toObject().value("played").toObject();
        // The played counts cover both runs of 40, so they add up to twice one run's faults;
        // reposting the settings is expected not to clear them.
        QCOMPARE(played.value("status500").toInt() + played.value("html").toInt() +
                     played.value("refuse").toInt(),
                 2 * faulty);

        // A share of 0 stops faults, and then every answer is a normal success.
        QVERIFY(m_shop->control("POST", QStringLiteral("/_demo/chaos"), QJsonObject{{"share", 0}}).isObject());
        QCOMPARE(chaosRun(10), QStringLiteral(".........."));
    }

    void chaosRefusesOnlyActionsThatAnswerSuccess() {
        // Every request meets a fault; only wrong_shape can apply to info, since info does not
        // answer with success.
        const QJsonObject chaos{{"share", 1}, {"modes", QJsonArray{"refuse", "wrong_shape"}}};
        QVERIFY(m_shop->control("POST", QStringLiteral("/_demo/chaos"), chaos).isObject());
        for (int i = 0; i < 10; ++i)
            QCOMPARE(module("action=info").json(), QJsonValue(QJsonArray{QJsonObject{{"success", true}}}));
    }

    void faultOnOneActionLeavesTheOthersAlone() {
        // A "*" fault and then one for info alone; the info fault takes precedence for info.
        QVERIFY(m_shop->setFault({{QStringLiteral("action"), QStringLiteral("*")},
                                 {QStringLiteral("mode"), QStringLiteral("html")}}));
        QVERIFY(m_shop->setFault({{QStringLiteral("action"), QStringLiteral("info")},
                                 {QStringLiteral("mode"), QStringLiteral("refuse")}}));

        QCOMPARE(module("action=info").json(), QJsonValue(QJsonObject{{QStringLiteral("success"), false}}));
        // Other actions still meet the "*" fault.
        QVERIFY(module("action=orders").contentType.startsWith("text/html"));

        // Mode "none" clears the "*" fault.
        QVERIFY(m_shop->setFault({{QStringLiteral("action"), QStringLiteral("*")},
                                 {QStringLiteral("mode"), QStringLiteral("none")}}));
        QVERIFY(module("action=orders").json().isArray());
        // Clearing "*" leaves info's own fault in place: the refusal reply still carries success.
        QVERIFY(module("action=info").json().toObject().contains(QLatin1String("success")));
    }

    void faultTimesLimitsItToTheNextRequests() {
        // times limits the fault to the next two info requests.
        QVERIFY(m_shop->setFault({{QStringLiteral("action"), QStringLiteral("info")},
                                 {QStringLiteral("mode"), QStringLiteral("status500")},
                                 {QStringLiteral("times"), 2}}));

        QCOMPARE(module("action=info").status, 500);
        // A request for another action does not use up the count.
        QCOMPARE(module("action=orders").status, 200);
        QCOMPARE(module("action=info").status, 500);
        // The third info request is answered normally once the two faulty answers are spent.
        QCOMPARE(module("action=info").status, 200);
    }

    void resetForgetsRequestsAndFaults() {
        QVERIFY(m_shop->setFault({{QStringLiteral("action"), QStringLiteral("*")},
                                 {QStringLiteral("mode"), QStringLiteral("status500")}}));
        QCOMPARE(module("action=info").status, 500);

        // reset() clears both recorded requests and faults in the running process, without a
        // restart.
        QVERIFY(m_shop->reset());

        QCOMPARE(m_shop->requests().size(), 0);
        QCOMPARE(module("action=info").status, 200);
    }

    void rejectsUnusableFaultSettings() {
        // setFault logs this warning when the shop rejects the setting; ignoreMessage keeps it
        // from failing the test.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("demo shop control POST /_demo/fault failed")));
        QVERIFY(!m_shop->setFault({{QStringLiteral("action"), QStringLiteral("info")},
                                  {QStringLiteral("mode"), QStringLiteral("explode")}}));
        // The rejected mode left no fault behind.
        QCOMPARE(module("action=info").status, 200);
    }

    // A delayed request is carried out at once and answered late; a client that gives up meanwhile
    // leaves the shop working. Each delay counts from its request's arrival and the second is the
    // longer, so the second answer proves the first request's timer has fired on a closed connection.
    void delayHoldsTheAnswerBack() {
        m_shop->addOrders({QJsonObject()});
        QVERIFY(m_shop->setFault({{QStringLiteral("action"), QStringLiteral("mark_printed")},
                                 {QStringLiteral("mode"), QStringLiteral("delay")},
                                 {QStringLiteral("delay_ms"), 150}}));
        {
            // The request is sent and then left unread; the block's end destroys its socket.
            RawRequest abandoned(m_shop->shopUrl(), moduleTarget(*m_shop, "action=mark_printed&id=1"));
            // QTRY_COMPARE polls until the order shows as printed, proving the action ran before
            // its answer went out.
            QTRY_COMPARE(orderWithId(m_shop->orders(), 1).value(QLatin1String("printed")), QJsonValue(1));
            // Closes the connection while the 150 ms delay is still running.
            abandoned.abort();
        }
        // The second delay, 300 ms, outlasts the first.
        QVERIFY(m_shop->setFault({{QStringLiteral("action"), QStringLiteral("info")},
                                 {QStringLiteral("mode"), QStringLiteral("delay")},
                                 {QStringLiteral("delay_ms"), 300}}));

        // A normal answer here means the shop lived through the first timer firing on the closed
        // connection.
        const HttpAnswer answer = module("action=info");

        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.json().toObject().value(QLatin1String("server_date")).toString(),
                 QString::fromLatin1(kToday));
    }

    void delayWithoutAGivenTimeOutlastsTheClient() {
        QVERIFY(m_shop->setFault({{QStringLiteral("action"), QStringLiteral("orders")},
                                 {QStringLiteral("mode"), QStringLiteral("delay")}}));

        // Without delay_ms the shop uses its default delay.
        RawRequest request(m_shop->shopUrl(), moduleTarget(*m_shop, "action=orders"));
        // Waits until the shop has recorded the request, so the silence is measured after it
        // arrived.
        QTRY_COMPARE(m_shop->requests().size(), 1);

        // The default delay is 20 s: far beyond this wait, whatever the machine's load.
        QVERIFY(!request.answersWithin(300));
    }

    void scenarioOrdersArriveOverTime() {
        // The scenario file lives in a temporary folder removed at the end of the test.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile file(folder.filePath(QStringLiteral("scenario.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The scenario gives shop settings, a statuses list and three orders: two at once, one of
        // them a day back through day_offset -1, and a third after 0.2 s.
        file.write(
            QJsonDocument(
                QJsonObject{
                    {QStringLiteral("shop"),
                     QJsonObject{{QStringLiteral("shop_name"), QStringLiteral("Fromagerie Test")},
                                 {QStringLiteral("excluded_states"), QJsonArray{6}}}},
                    {QStringLiteral("statuses"),
                     QJsonArray{QJsonObject{{QStringLiteral("id_order_state"), 2},
                                            {QStringLiteral("name"), QStringLiteral("Payée")},
                                            {QStringLiteral("color"), QStringLiteral("#00FF00")}}}},
                    {QStringLiteral("orders"),
                     QJsonArray{QJsonObject{
                                    {QStringLiteral("after_seconds"), 0},
                                    {QStringLiteral("id"), 1},
                                    {QStringLiteral("ticket"),
                                     QJsonObject{{QStringLiteral("customer_name"), QStringLiteral("Anne")}}}},
                                QJsonObject{{QStringLiteral("after_seconds"), 0},
                                            {QStringLiteral("id"), 2},
                                            {QStringLiteral("day_offset"), -1}},
                                QJsonObject{{QStringLiteral("after_seconds"), 0.2},
                                            {QStringLiteral("id"), 3},
                                            {QStringLiteral("pickup_time"), QStringLiteral("12:30")}}}}})
                .toJson());
        file.close();
        // --today pins the day so the offsets can be checked against kToday.
        DemoShopProcess shop({QStringLiteral("--today"), QString::fromLatin1(kToday),
                              QStringLiteral("--scenario"), file.fileName()});
        QVERIFY(shop.start());

        // Read right after start, before the 0.2 s order is due.
        const QJsonArray atStart = shop.orders();
        QCOMPARE(atStart.size(), 2);
        // The order's state is named from the scenario's statuses, not from the default ones.
        QCOMPARE(orderWithId(atStart, 1).value(QLatin1String("state_name")).toString(),
                 QStringLiteral("Payée"));
        QVERIFY(orderWithId(atStart, 1)
                    .value(QLatin1String("order_date"))
                    .toString()
                    .startsWith(QLatin1String(kToday)));
        QVERIFY(orderWithId(atStart, 2)
                    .value(QLatin1String("order_date"))
                    .toString()
                    .startsWith(QLatin1String("2024-05-02")));
        // after_seconds only schedules the order and is not stored on it.
        QVERIFY(!orderWithId(atStart, 1).contains(QLatin1String("after_seconds")));
        // setShop with no overrides just reads back the current settings, which come from the
        // scenario.
        QCOMPARE(shop.setShop({}).value(QLatin1String("shop_name")).toString(),
                 QStringLiteral("Fromagerie Test"));

        // QTRY_COMPARE keeps polling until the late order arrives.
        QTRY_COMPARE(shop.orders().size(), 3);
        const QJsonObject late = orderWithId(shop.orders(), 3);
        QCOMPARE(late.value(QLatin1String("pickup_time")).toString(), QStringLiteral("12:30"));
        QVERIFY(late.value(QLatin1String("order_date")).toString().startsWith(QLatin1String(kToday)));
    }

    void shippedScenarioLoads() {
        // The path of the shipped scenario comes from the BREVALO_DEMO_SCENARIO build macro.
        DemoShopProcess shop({QStringLiteral("--scenario"), QStringLiteral(BREVALO_DEMO_SCENARIO)});
        QVERIFY(shop.start());

        QVERIFY(!shop.orders().isEmpty());
    }

    void refusesToStartOnABadScenario() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile file(folder.filePath(QStringLiteral("broken.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // after_seconds given as a string instead of a number makes the scenario unusable.
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("orders"),
                                              QJsonArray{QJsonObject{{QStringLiteral("after_seconds"),
                                                                      QStringLiteral("soon")}}}}})
                       .toJson());
        file.close();
        DemoShopProcess shop({QStringLiteral("--scenario"), file.fileName()});

        // start() logs this warning when the process does not report listening; ignoreMessage
        // keeps it from failing the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not report listening")));
        QVERIFY(!shop.start());
    }
};

QTEST_GUILESS_MAIN(DemoShopTest)
#include "tst_demo_shop.moc"
