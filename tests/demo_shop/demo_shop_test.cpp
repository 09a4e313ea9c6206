// The demo shop stands in for the shop module in every shop-link test and in the demo; these tests
// pin down the behaviour those rely on, over real HTTP.

#include "support/demo_shop_process.h"

#include <memory>
#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace brevalo;

namespace {

constexpr auto kToday = "2024-05-03";
const QByteArray kModuleQuery = QByteArrayLiteral("fc=module&module=brevalo&controller=dashboard");

// One HTTP exchange as it went over the wire.
struct HttpAnswer {
    // Stays 0 when nothing could be read before the waits ran out, which is how a failed
    // connection or a dropped answer shows to the tests.
    int status = 0;
    QByteArray contentType;
    QByteArray body;

    // Returns the array or object the body holds; an empty, cut-off or non-JSON body gives
    // Undefined, which the tests use to mean "not JSON".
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
        // QHostAddress reads the host as a literal IP address, not a name, so the shop URL must
        // carry a numeric host and an explicit port.
        _socket.connectToHost(QHostAddress(url.host()), quint16(url.port()));
        // If the connection fails, nothing is sent; answer() then finds nothing to read and
        // returns an empty HttpAnswer.
        if (!_socket.waitForConnected(5000))
            return;
        _socket.write("GET " + target + " HTTP/1.1\r\nHost: " + url.authority().toLatin1() +
                      "\r\nAccept: application/json\r\n\r\n");
        _socket.flush();
    }

    // Whether any byte of the answer arrives within this wait.
    bool answersWithin(int milliseconds) {
        return _socket.bytesAvailable() > 0 || _socket.waitForReadyRead(milliseconds);
    }

    void abort() { _socket.abort(); }

    // Reads until the blank line after the headers has arrived and then Content-Length more bytes.
    // Example: headers ending at index 40 with a length of 10 need 40 + 4 + 10 = 54 bytes. Without
    // a Content-Length header the length reads as 0, so the answer ends at the headers.
    HttpAnswer answer() {
        QByteArray received;
        for (;;) {
            received += _socket.readAll();
            const qsizetype headersEnd = received.indexOf("\r\n\r\n");
            if (headersEnd >= 0) {
                const QByteArray head = received.first(headersEnd);
                const qsizetype bodyLength = headerValue(head, "content-length").toLongLong();
                if (received.size() >= headersEnd + 4 + bodyLength) {
                    HttpAnswer answer;
                    // The code is the second space-separated word of the status line, so "HTTP/1.1
                    // 200 OK" gives 200.
                    answer.status = head.split(' ').value(1).toInt();
                    answer.contentType = headerValue(head, "content-type");
                    answer.body = received.sliced(headersEnd + 4, bodyLength);
                    return answer;
                }
            }
            // After 15 s with nothing new, the answer comes back empty with status 0.
            if (!_socket.waitForReadyRead(15000))
                return {};
        }
    }

private:
    // Matches names by lower-casing the header name, so callers pass the name in lower case.
    // trimmed() also drops the '\r' left at the end of each line by splitting on '\n'.
    static QByteArray headerValue(const QByteArray& head, const QByteArray& name) {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.first(colon).trimmed().toLower() == name)
                return line.sliced(colon + 1).trimmed();
        }
        return {};
    }

    QTcpSocket _socket;
};

HttpAnswer rawGet(const QString& shopUrl, const QByteArray& target) {
    return RawRequest(shopUrl, target).answer();
}

QByteArray moduleTarget(const DemoShopProcess& shop, const QByteArray& query) {
    // The key and the query go into the target exactly as given, so the query must already be
    // encoded the way it should appear on the wire.
    return "/index.php?" + kModuleQuery + "&key=" + shop.key().toUtf8() + '&' + query;
}

[[maybe_unused]] QJsonObject orderWithId(const QJsonArray& orders, int id) {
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
    std::unique_ptr<DemoShopProcess> _shop;

    HttpAnswer module(const QByteArray& query) {
        // Module requests in this fixture go to the shop that init() started.
        return rawGet(_shop->shopUrl(), moduleTarget(*_shop, query));
    }

private slots:
    void init() {
        // Each test function gets a new process, so requests, orders and faults do not carry over
        // between tests. The --today argument sets the day the shop uses.
        _shop = std::make_unique<DemoShopProcess>(
            QStringList{QStringLiteral("--today"), QString::fromLatin1(kToday)});
        QVERIFY(_shop->start());
    }

    void cleanup() { _shop.reset(); }

    void printsItsAddressAndQuitsCleanlyOnTerminate() {
        QVERIFY(_shop->shopUrl().startsWith(QLatin1String("http://127.0.0.1:")));
        QVERIFY(_shop->shopUrl().endsWith(u'/'));
        QVERIFY(QUrl(_shop->shopUrl()).port() > 0);
        QVERIFY(_shop->stop());
    }
};

QTEST_GUILESS_MAIN(DemoShopTest)
#include "demo_shop_test.moc"
