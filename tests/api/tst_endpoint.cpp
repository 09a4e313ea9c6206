/*
 * Checks how BrevaloApi turns a typed shop URL and a key field into the module endpoint, and how
 * uriFor adds action parameters to that endpoint. Each data row gives the typed URL and the key,
 * then either the expected fully encoded endpoint or the exact English error text. The test
 * function calls buildEndpoint and compares whichever of the two it gets. Two further tests build
 * a client directly: one expects its constructor to refuse bad settings, and the others check the
 * order of parameters in request URLs.
 */
#include "services/brevalo_api.h"
#include "l10n/language.h"

#include <QTest>

using namespace brevalo;

namespace {

// The module query every built endpoint is expected to carry, in this order, before the key. Rows
// compare whole URL strings, so a change in the order of these parameters fails them.
const QString kDashboardQuery = QStringLiteral("fc=module&module=brevalo&controller=dashboard");

} // namespace

// How the module URL is built from what the user typed; nothing here touches the network.
class EndpointTest : public QObject {
    Q_OBJECT

private slots:
    // Error rows compare exact English texts, so English must be current before any row runs.
    void initTestCase() { Language::apply(QStringLiteral("en")); }

    void buildsEndpointFromTypedUrlAndKey_data();
    void buildsEndpointFromTypedUrlAndKey();
    void clientRefusesUnusableSettingsBeforeSendingAnything();
    void uriForAppendsActionParametersAfterTheEndpointOnes();
    void uriForReplacesAnEndpointParameterAtItsPlace();
};

// Success rows leave the error column empty, and error rows leave the endpoint column empty. The
// test function uses that split to know which outcome a row expects.
void EndpointTest::buildsEndpointFromTypedUrlAndKey_data() {
    QTest::addColumn<QString>("shopUrl");
    QTest::addColumn<QString>("key");
    // The endpoint fully encoded, or empty when an error is expected.
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("error");

    // An empty QString, which the test function reads as "this row must succeed".
    const QString none;
    QTest::newRow("bare host gets https, /index.php and the module query")
        << "shop.example"
        << "k1"
        << "https://shop.example/index.php?" + kDashboardQuery + "&key=k1" << none;
    QTest::newRow("scheme in capitals is kept, not doubled")
        << "HTTP://Shop.Example"
        << "k1"
        << "http://shop.example/index.php?" + kDashboardQuery + "&key=k1" << none;
    QTest::newRow("surrounding spaces of URL and key are trimmed")
        << "  https://shop.example  "
        << "  k1 "
        << "https://shop.example/index.php?" + kDashboardQuery + "&key=k1" << none;
    QTest::newRow("language folder /fr/ gets index.php")
        << "https://shop.example/fr/"
        << "k1"
        << "https://shop.example/fr/index.php?" + kDashboardQuery + "&key=k1" << none;
    QTest::newRow("folder without trailing slash gets /index.php")
        << "https://shop.example/fr"
        << "k1"
        << "https://shop.example/fr/index.php?" + kDashboardQuery + "&key=k1" << none;
    // Only the path survives here: id_lang=2 and controller=product are dropped, and the module
    // query takes their place.
    QTest::newRow("/index.php with another query keeps the path and loses that query")
        << "https://shop.example/index.php?id_lang=2&controller=product"
        << "k1"
        << "https://shop.example/index.php?" + kDashboardQuery + "&key=k1" << none;
    // A path other than index.php keeps its own query. Only the key is appended after id_lang=2,
    // and no module query is added.
    QTest::newRow("friendly URL is kept with its query")
        << "https://shop.example/module/brevalo/dashboard?id_lang=2"
        << "k1"
        << "https://shop.example/module/brevalo/dashboard?id_lang=2&key=k1" << none;
    // With the key field empty, the URL's own key=abc is used. The #orders fragment must be gone,
    // which the test function also checks with hasFragment.
    QTest::newRow("dashboard URL with its key and an empty key field is used unchanged, fragment dropped")
        << "https://shop.example/shop/index.php?fc=module&module=brevalo&controller=dashboard&key=abc#orders"
        << ""
        << "https://shop.example/shop/index.php?" + kDashboardQuery + "&key=abc" << none;
    // key=old sits second in the query, so the expected URL has key=new in that same second place
    // rather than at the end.
    QTest::newRow("key field replaces the URL's key at its place")
        << "https://shop.example/index.php?fc=module&key=old&module=brevalo&controller=dashboard"
        << "new"
        << "https://shop.example/index.php?fc=module&key=new&module=brevalo&controller=dashboard" << none;
    // Trace of the key: a+b%2Bc%zz is read as "a b+c%zz". The + becomes a space, %2B becomes a
    // plus, and the malformed %zz stays literal. It is then written fully encoded as
    // a%20b%2Bc%25zz.
    QTest::newRow("typed query is read as PHP reads it: + is a space, %2B a plus")
        << "https://shop.example/index.php?controller=dashboard&key=a+b%2Bc%zz"
        << ""
        << "https://shop.example/index.php?controller=dashboard&key=a%20b%2Bc%25zz" << none;
    // Left raw, + & = # % and space would split or cut the query. They come out as %2B %26 %3D %23
    // %25 %20, and é comes out as its UTF-8 bytes %C3%A9.
    QTest::newRow("key characters the module would misread are encoded")
        << "shop.example"
        << "a+b&c=d#e%f g\u00e9"
        << "https://shop.example/index.php?" + kDashboardQuery + "&key=a%2Bb%26c%3Dd%23e%25f%20g%C3%A9"
        << none;

    // From here on the rows expect an error: the endpoint column is empty and the message is
    // compared exactly.
    QTest::newRow("empty URL") << ""
                               << "k1"
                               << ""
                               << "Shop URL not configured";
    QTest::newRow("URL of two spaces") << "  "
                                       << "k1"
                                       << ""
                                       << "Shop URL not configured";
    // A scheme with no host is refused as invalid rather than as missing, because the field is not
    // empty.
    QTest::newRow("scheme only") << "https://"
                                 << "k1"
                                 << ""
                                 << "Invalid shop URL";
    QTest::newRow("host that does not parse") << "https://exa mple.com"
                                              << "k1"
                                              << ""
                                              << "Invalid shop URL";
    QTest::newRow("no key anywhere") << "https://shop.example"
                                     << ""
                                     << ""
                                     << "Security key not configured";
    QTest::newRow("key of spaces") << "https://shop.example"
                                   << "   "
                                   << ""
                                   << "Security key not configured";
    // An empty key= in the URL counts as no key at all when the key field is empty too.
    QTest::newRow("dashboard URL with an empty key and an empty key field")
        << "https://shop.example/index.php?fc=module&module=brevalo&controller=dashboard&key="
        << ""
        << ""
        << "Security key not configured";
    // Both fields are empty, and the URL check comes first, so its message is the one thrown.
    QTest::newRow("empty URL is reported before a missing key") << ""
                                                                << ""
                                                                << ""
                                                                << "Shop URL not configured";
}

void EndpointTest::buildsEndpointFromTypedUrlAndKey() {
    QFETCH(QString, shopUrl);
    QFETCH(QString, key);
    QFETCH(QString, endpoint);
    QFETCH(QString, error);

    // buildEndpoint reports failure by throwing BrevaloApiException. A row that expects an error
    // but gets a URL fails at QVERIFY2. A row that expects success but gets an exception fails
    // when the message is compared with its empty error.
    try {
        const QUrl built = BrevaloApi::buildEndpoint(shopUrl, key);
        QVERIFY2(error.isEmpty(), qPrintable("expected the error " + error));
        QCOMPARE(built.toString(QUrl::FullyEncoded), endpoint);
        QVERIFY(!built.hasFragment());
    } catch (const BrevaloApiException& e) {
        QCOMPARE(e.message(), error);
    }
}

// Building a client runs the same checks as buildEndpoint, so the constructor itself throws. The
// message comes in the language current at that moment, here French.
void EndpointTest::clientRefusesUnusableSettingsBeforeSendingAnything() {
    Language::apply(QStringLiteral("fr"));
    // The host is usable but there is no key, so the constructor must throw.
    QVERIFY_THROWS_EXCEPTION(BrevaloApiException, BrevaloApi(QStringLiteral("shop.example"), QString()));
    try {
        BrevaloApi api(QStringLiteral("https://"), QStringLiteral("k1"));
        QFAIL("a URL without a host was accepted");
    } catch (const BrevaloApiException& e) {
        QCOMPARE(e.message(), QStringLiteral("URL de la boutique invalide"));
    }
    // Puts English back for the tests that follow, which compare English texts.
    Language::apply(QStringLiteral("en"));
}

// Action parameters go after key=k1 in the order they are given, so the expected string ends with
// action, id_order and id_status in that order.
void EndpointTest::uriForAppendsActionParametersAfterTheEndpointOnes() {
    const BrevaloApi api(QStringLiteral("shop.example"), QStringLiteral("k1"));
    const QUrl url = api.uriFor({{QStringLiteral("action"), QStringLiteral("change_status")},
                                 {QStringLiteral("id_order"), QStringLiteral("12")},
                                 {QStringLiteral("id_status"), QStringLiteral("3")}});
    QCOMPARE(url.toString(QUrl::FullyEncoded), "https://shop.example/index.php?" + kDashboardQuery +
                                                   "&key=k1&action=change_status&id_order=12&id_status=3");
    // The endpoint itself is not changed by building a request URL.
    QCOMPARE(api.endpoint().toString(QUrl::FullyEncoded),
             "https://shop.example/index.php?" + kDashboardQuery + "&key=k1");
}

// The endpoint already has action=old, so uriFor's action=orders takes its first place. The
// endpoint has no date, so date is appended after the key.
void EndpointTest::uriForReplacesAnEndpointParameterAtItsPlace() {
    const BrevaloApi api(QStringLiteral("https://shop.example/module/brevalo/dashboard?action=old&id_lang=2"),
                         QStringLiteral("k1"));
    const QUrl url = api.uriFor({{QStringLiteral("date"), QStringLiteral("2024-05-03")},
                                 {QStringLiteral("action"), QStringLiteral("orders")}});
    QCOMPARE(
        url.toString(QUrl::FullyEncoded),
        QStringLiteral(
            "https://shop.example/module/brevalo/dashboard?action=orders&id_lang=2&key=k1&date=2024-05-03"));
}

// Runs the tests without a GUI application object. The moc include below supplies the Q_OBJECT
// code for this class, which is defined in a .cpp file.
QTEST_GUILESS_MAIN(EndpointTest)
#include "tst_endpoint.moc"
