/*
 * Tests the messages BrevaloApi gives when fetchInfo cannot reach the shop: a refused connection
 * and an HTTPS server whose self-signed certificate is not trusted. failureOf drives each request
 * to its end and returns the message it failed with. Messages are compared in English, set once in
 * initTestCase.
 */
#include "services/brevalo_api.h"
#include "services/error_message.h"
#include "services/langue.h"
#include "task_outcome.h"

#include <chrono>
#include <QCoroTask>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

// A key no error text could contain by chance, holding the characters that encode differently.
const QString kRecognisableKey = QStringLiteral("Zq7+Ke&y=v#%lu \u00e9");

// The message without the key in any form a URL could carry it.
bool carriesNoKey(const QString& message, const QString& key) {
    // True only if the key is absent as written and redactKey leaves the message unchanged, so no
    // form of the key that redactKey recognises, encoded ones included, appears in it.
    return !message.contains(key) && redactKey(message, key) == message;
}

} // namespace

class ShopClientTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Langue::appliquer(QStringLiteral("en")); }

    void refusedConnectionGivesShopUnreachableWithoutKey();
    void untrustedCertificateGivesHttpsCertificateError();
};

void ShopClientTest::refusedConnectionGivesShopUnreachableWithoutKey() {
    // The listener takes a free port from the system and closes at the end of the block, leaving a
    // port that nothing listens on, so connecting there is refused.
    quint16 port = 0;
    {
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
        port = listener.serverPort();
    }
    BrevaloApi api(QStringLiteral("http://127.0.0.1:%1/").arg(port), kRecognisableKey);

    const QString message = failureOf(api.fetchInfo());
    QCOMPARE(message, QStringLiteral("Shop unreachable: Connection refused"));
    QVERIFY(carriesNoKey(message, kRecognisableKey));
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
    QVERIFY(openssl.waitForFinished());
    QCOMPARE(openssl.exitCode(), 0);

    QFile certificateFile(certificatePath);
    QFile keyFile(keyPath);
    QVERIFY(certificateFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(&certificateFile, QSsl::Pem));
    configuration.setPrivateKey(QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
    // A null certificate or key here would mean the PEM files did not load, and the server could
    // not offer TLS at all.
    QVERIFY(!configuration.localCertificate().isNull() && !configuration.privateKey().isNull());

    QSslServer server;
    server.setSslConfiguration(configuration);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    bool handshakeStarted = false;
    // Set when the server begins the TLS handshake with the client's connection.
    connect(&server, &QSslServer::startedEncryptionHandshake, this, [&] { handshakeStarted = true; });

    BrevaloApi api(QStringLiteral("https://127.0.0.1:%1/").arg(server.serverPort()), kRecognisableKey);
    const QString message = failureOf(api.fetchInfo());

    QCOMPARE(message, QStringLiteral("HTTPS certificate error"));
    // The failure came from the handshake, not from a server that never answered.
    QVERIFY(handshakeStarted);
}

QTEST_GUILESS_MAIN(ShopClientTest)
#include "shop_client_test.moc"
