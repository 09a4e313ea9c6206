// The security key never leaves the shop link: whatever fails between the desk and the shop, the key
// appears in none of the desk's texts (refresh and printing notices, results of the staff's actions)
// nor in any log line or anything written to stderr; and once the settings have moved it to the
// credential store, the preferences file no longer holds it. The shop client's own messages are
// covered in tests/api; here the whole desk is watched.

#include "l10n/language.h"
#include "services/security_key_store.h"
#include "support/demo_shop_process.h"
#include "support/desk_fixture.h"
#include "support/secret_service.h"
#include "support/stderr_capture.h"
#include "support/task_outcome.h"
#include "support_printer/virtual_printer_process.h"

#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

// Every character that a URL or a form encodes differently, and a letter outside ASCII.
const QString kKey = QStringLiteral("Qx7Sofra+K3yZ&Pz4W=Vw9T#Rt2M%Lm5N Nq8H\u00e9Jd");
// The key's runs of letters and digits: no encoding changes them, so any form of the key, or a good
// part of it, shows at least one of them.
const QStringList kKeyRuns = {QStringLiteral("Qx7Sofra"), QStringLiteral("K3yZ"), QStringLiteral("Pz4W"),
                              QStringLiteral("Vw9T"),     QStringLiteral("Rt2M"), QStringLiteral("Lm5N"),
                              QStringLiteral("Nq8H")};

constexpr std::chrono::milliseconds kShopTimeout = 300ms;
constexpr int kLateMs = 3000;

// The key as a text may carry it: as typed, percent-encoded (either case of hex digits), form-encoded
// with "+" for the space, as QUrl writes it into a query, and encoded twice.
QStringList formsOfKey() {
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(kKey));
    QString lowerHex = encoded;
    for (const QRegularExpressionMatch& escape :
         QRegularExpression(QStringLiteral("%[0-9A-F]{2}")).globalMatch(encoded))
        lowerHex.replace(escape.capturedStart(), 3, escape.captured().toLower());
    QUrl url(QStringLiteral("http://shop.invalid/index.php"));
    url.setQuery(QStringLiteral("key=") + encoded, QUrl::StrictMode);
    const QString query = url.query(QUrl::FullyDecoded);
    return {kKey,
            encoded,
            lowerHex,
            QString::fromLatin1(QUrl::toPercentEncoding(kKey, " ")).replace(u' ', u'+'),
            url.toString().section(u'=', 1),
            query.section(u'=', 1),
            QString::fromLatin1(QUrl::toPercentEncoding(encoded))};
}

// What of the key a text shows, or nothing.
QString keyShownIn(const QString& text) {
    for (const QString& form : formsOfKey()) {
        if (text.contains(form))
            return form;
    }
    for (const QString& run : kKeyRuns) {
        if (text.contains(run))
            return run;
    }
    return {};
}

// Every message Qt's logging gives, whatever its category and level, kept for the test.
QStringList gLogLines;
QtMessageHandler gPreviousHandler = nullptr;

void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    gLogLines << QStringLiteral("[%1] %2").arg(QString::fromLatin1(context.category), message);
    if (gPreviousHandler)
        gPreviousHandler(type, context, message);
}

// A certificate no one trusts, for a shop whose TLS handshake fails; null when openssl failed.
QSslConfiguration untrustedCertificate(const QTemporaryDir& dir) {
    const QString certificatePath = dir.filePath(QStringLiteral("cert.pem"));
    const QString keyPath = dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"), keyPath,
                   QStringLiteral("-out"), certificatePath});
    openssl.waitForFinished();
    QFile certificateFile(certificatePath);
    QFile keyFile(keyPath);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (openssl.exitCode() != 0 || !certificateFile.open(QIODevice::ReadOnly) ||
        !keyFile.open(QIODevice::ReadOnly))
        return configuration;
    configuration.setLocalCertificate(QSslCertificate(&certificateFile, QSsl::Pem));
    configuration.setPrivateKey(QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
    return configuration;
}

quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace

class KeySecrecyTest : public DeskTest {
    Q_OBJECT

public:
    KeySecrecyTest()
        : DeskTest(kKey) {}

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void noFailureOfTheShopLinkShowsTheKey_data();
    void noFailureOfTheShopLinkShowsTheKey();
    void savingTheKeyEmptiesThePreferencesFile();
    void refusedStoreKeepsTheOlderPreference();

private:
    std::unique_ptr<VirtualPrinterProcess> m_printer;
};

void KeySecrecyTest::initTestCase() {
    DeskTest::initTestCase();
    gPreviousHandler = qInstallMessageHandler(&keepMessage);
    // Debug lines too: a line nobody reads by default is still written wherever the log goes.
    QLoggingCategory::setFilterRules(QStringLiteral("brevalo.*=true"));
}

void KeySecrecyTest::cleanupTestCase() {
    qInstallMessageHandler(gPreviousHandler);
}

void KeySecrecyTest::init() {
    DeskTest::init();
    gLogLines.clear();
}

void KeySecrecyTest::noFailureOfTheShopLinkShowsTheKey_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("mode");
    // A message the desk must have shown, so that the row is known to have taken its path.
    QTest::addColumn<QString>("expected");

    // Links that fail before the module answers, for every request.
    QTest::newRow("connection refused") << "refused"
                                        << ""
                                        << ""
                                        << "Shop unreachable: Connection refused";
    QTest::newRow("TLS error") << "tls"
                               << ""
                               << ""
                               << "HTTPS certificate error";
    QTest::newRow("403") << "wrong-key"
                         << ""
                         << ""
                         << "Invalid security key";
    // Each action of the module failing in each way, the others answering.
    const QStringList actions = {"info",          "orders",     "get_statuses",    "mark_printed",
                                 "change_status", "send_ready", "set_closed_today"};
    const QStringList modes = {"delay", "status500", "html", "wrong_shape", "refuse", "module-error", "drop"};
    for (const QString& action : actions) {
        for (const QString& mode : modes)
            QTest::addRow("%s %s", qPrintable(action), qPrintable(mode)) << "shop" << action << mode << "";
    }
}

void KeySecrecyTest::noFailureOfTheShopLinkShowsTheKey() {
    QFETCH(QString, link);
    QFETCH(QString, action);
    QFETCH(QString, mode);
    QFETCH(QString, expected);

    if (!m_printer) {
        m_printer = std::make_unique<VirtualPrinterProcess>();
        QVERIFY2(m_printer->start(), qPrintable(m_printer->errorString()));
    }
    m_shop->addOrders({todayOrder(1)});
    QString shopUrl = m_shop->shopUrl();
    std::unique_ptr<DemoShopProcess> otherShop;
    QTemporaryDir certificateDir;
    QSslServer tlsShop;
    if (link == u"refused") {
        shopUrl = QStringLiteral("http://127.0.0.1:%1/").arg(closedPort());
    } else if (link == u"tls") {
        const QSslConfiguration configuration = untrustedCertificate(certificateDir);
        QVERIFY(!configuration.localCertificate().isNull());
        tlsShop.setSslConfiguration(configuration);
        QVERIFY(tlsShop.listen(QHostAddress::LocalHost, 0));
        shopUrl = QStringLiteral("https://127.0.0.1:%1/").arg(tlsShop.serverPort());
    } else if (link == u"wrong-key") {
        otherShop = std::make_unique<DemoShopProcess>(shopArguments(), QStringLiteral("another-key"));
        QVERIFY(otherShop->start());
        shopUrl = otherShop->shopUrl();
    }
    if (!mode.isEmpty()) {
        QJsonObject fault{{"action", action}, {"delay_ms", kLateMs}};
        if (mode == u"module-error") {
            // A module that echoes what it was sent, in plain and as the URL carried it.
            fault.insert("mode", "refuse");
            fault.insert("error", QStringLiteral("Cl\u00e9 « %1 » refusée (%2)")
                                      .arg(kKey, QString::fromLatin1(QUrl::toPercentEncoding(kKey))));
        } else {
            fault.insert("mode", mode);
        }
        QVERIFY(m_shop->setFault(fault));
    }
    writePreferences({{"baseUrl", shopUrl},
                      {"securityKey", kKey},
                      {"new_order_sound_enabled", false},
                      {"refresh_interval_seconds", 10}},
                     networkPrinter(m_printer->port()));

    QStringList texts;
    const auto keepText = [&texts](const std::optional<QString>& text) {
        if (text)
            texts << *text;
    };
    StderrCapture stderrCapture;
    {
        OrdersControllerDependencies dependencies = testDependencies(m_clock, m_sounds);
        dependencies.shopTimeout = kShopTimeout;
        m_desk = std::make_unique<OrdersController>(std::move(dependencies));
        const auto started = follow(m_desk->init());
        QTRY_VERIFY_WITH_TIMEOUT(started->done, kWaitMs);
        settle();
        keepText(m_desk->shopError());
        keepText(m_desk->printError());
        // A second cycle re-sends a failed mark.
        m_clock->advance(10s);
        settle();
        keepText(m_desk->shopError());
        keepText(m_desk->printError());

        BrevaloOrder order =
            BrevaloOrder::fromJson(todayOrder(1, QStringLiteral("10:00:00"), {{"id_order", 1001}}));
        if (const std::optional<BrevaloOrder> shown = shownOrder(*m_desk, 1))
            order = *shown;
        keepText(
            outcomeOf(m_desk->changeStatus(order, OrderStatus::fromJson(QJsonObject{{"id_order_state", 3}})))
                .error);
        keepText(outcomeOf(m_desk->sendReady(order)).error);
        keepText(outcomeOf(m_desk->setOrdersOpenToday(false)).error);
        keepText(outcomeOf(m_desk->setOrdersOpenToday(true)).error);
        // Closing while a request is under way.
        const auto late = follow(m_desk->refresh());
        m_desk.reset();
        QTRY_VERIFY_WITH_TIMEOUT(late->done, kWaitMs);
    }
    const QString written = stderrCapture.stop();

    // The row reached its failure: the desk said so somewhere.
    const QString everything = texts.join(u'\n') + u'\n' + gLogLines.join(u'\n') + u'\n' + written;
    QVERIFY2(!texts.isEmpty() || !gLogLines.isEmpty(), "no failure was reported");
    if (!expected.isEmpty())
        QVERIFY2(texts.contains(expected), qPrintable(texts.join(u'\n')));
    for (const QString& text : std::as_const(texts))
        QVERIFY2(keyShownIn(text).isEmpty(), qPrintable(QStringLiteral("the key in a desk text: ") + text));
    for (const QString& line : std::as_const(gLogLines))
        QVERIFY2(keyShownIn(line).isEmpty(), qPrintable(QStringLiteral("the key in a log line: ") + line));
    QVERIFY2(keyShownIn(written).isEmpty(), qPrintable(QStringLiteral("the key on stderr: ") + written));
    if (mode == u"module-error" && action != u"info" && action != u"orders" && action != u"get_statuses")
        QVERIFY2(everything.contains(QStringLiteral("Cl\u00e9 « *** » refusée (***)")),
                 qPrintable(everything));
}

void KeySecrecyTest::savingTheKeyEmptiesThePreferencesFile() {
    BREVALO_SKIP_WITHOUT_SECRET_SERVICE();
    // An installation of an earlier version: the key in the preferences.
    writePreferences(shopPreferences(*m_shop));
    QSettings preferences;
    QCOMPARE(preferences.value("securityKey").toString(), kKey);

    QCOMPARE(failureOf(SecurityKeyStore::save(kKey, preferences)), QStringLiteral("<no error>"));

    QVERIFY(!preferences.contains("securityKey"));
    QFile file(preferences.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString stored = QString::fromUtf8(file.readAll());
    QVERIFY2(keyShownIn(stored).isEmpty(), qPrintable(stored));
    // The desk still reaches the shop, with the key from the store.
    OrdersControllerDependencies dependencies = testDependencies(m_clock, m_sounds);
    dependencies.readSecurityKey = OrdersControllerDependencies().readSecurityKey;
    m_desk = std::make_unique<OrdersController>(std::move(dependencies));
    const auto started = follow(m_desk->init());
    QTRY_VERIFY_WITH_TIMEOUT(started->done, kWaitMs);
    QVERIFY(m_desk->shopInfo());
    QCOMPARE(m_desk->shopError(), std::nullopt);
    m_desk.reset();
    QVERIFY(file.seek(0));
    QVERIFY(keyShownIn(QString::fromUtf8(file.readAll())).isEmpty());
}

void KeySecrecyTest::refusedStoreKeepsTheOlderPreference() {
    if (qEnvironmentVariableIntValue("BREVALO_TEST_NO_SESSION_BUS") != 1)
        QSKIP("needs to run without a session bus");
    writePreferences(shopPreferences(*m_shop));
    QSettings preferences;

    // The store cannot be reached: removing the older preference would lose the only copy.
    QVERIFY(failureOf(SecurityKeyStore::save(kKey, preferences, 1h)) != QStringLiteral("<no error>"));
    QCOMPARE(preferences.value("securityKey").toString(), kKey);
}

QTEST_MAIN(KeySecrecyTest)

#include "tst_key_secrecy.moc"
