// The desk program started on a preferences file damaged in place, as a failing disk or a hand edit
// leaves it: values that Qt's reader cannot make sense of, one of which makes it ask for more memory
// than any computer has, another a picture that only a process with its application object may
// make. The desk starts anyway, says once that the printer configuration is unreadable, and works
// with the settings that are intact.

#include "services/security_key_store.h"
#include "support/demo_shop_process.h"
#include "support/desk_fixture.h"
#include "support/desk_home.h"
#include "support/desk_process.h"
#include "support/secret_service.h"
#include "support/task_outcome.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

const QByteArray kUnreadablePrinter = QByteArrayLiteral("Printer configuration unreadable");

// Longer than the desk's default of 30 s, so that a desk which lost it polls visibly sooner.
constexpr std::chrono::seconds kRefreshInterval = 35s;

// When the shop received each "orders" request, in its own milliseconds.
QList<qint64> ordersArrivals(DemoShopProcess& shop) {
    QList<qint64> arrivals;
    for (const QJsonValue& request : shop.requests()) {
        const QJsonObject fields = request.toObject();
        if (fields.value(QLatin1String("params")).toObject().value(QLatin1String("action")).toString() ==
            QLatin1String("orders"))
            arrivals.append(fields.value(QLatin1String("received_ms")).toInteger(-1));
    }
    return arrivals;
}

} // namespace

class DeskDamagedPreferencesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void deskStartsOnDamagedValuesAndKeepsItsOtherSettings();
};

void DeskDamagedPreferencesTest::initTestCase() {
    BREVALO_SKIP_WITHOUT_SECRET_SERVICE();
}

void DeskDamagedPreferencesTest::deskStartsOnDamagedValuesAndKeepsItsOtherSettings() {
    DemoShopProcess shop(shopArguments());
    QVERIFY(shop.start());
    QCOMPARE(failureOf(SecurityKeyStore::write(shop.key())), QStringLiteral("<no error>"));

    DeskHome home;
    QVERIFY(home.isValid());
    QCOMPARE(home.write({.desk = {.shopUrl = shop.shopUrl(), .refreshInterval = kRefreshInterval}}), QString());
    QFile file(home.preferencesFile());
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray preferences = file.readAll();
    // The damage comes first: a reader that stopped at it would lose the settings after it.
    const QByteArray section = QByteArrayLiteral("[General]\n");
    QVERIFY2(preferences.startsWith(section), preferences.constData());
    preferences.insert(section.size(),
                       // Bytes that are not JSON where the printer configuration's JSON text belongs.
                       "printer_config=@ByteArray(\\0\\xff)\n"
                       // A list of 2^32 - 1 values in eight bytes: Qt reserves room for all of them
                       // (128 GiB) before reading the first, as in the fuzz finding
                       // tests/fuzz/regressions/printer_config_store/variant-list-count-reserves-52-gb.conf.
                       // Under an older printer key, which the desk reads when the current one is
                       // unreadable.
                       "star_printer_address=@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xff)\n"
                       // A picture where the language belongs: Qt makes a QPixmap to read it, and ends
                       // a process that does so before its application object exists.
                       "language=@Variant(\\0\\0\\0A)\n");
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(preferences), qint64(preferences.size()));
    file.close();

    DeskProcess desk(home);
    QVERIFY2(desk.start(), qPrintable(desk.errorString()));

    // The shop address and the interval after the damage are the ones used: the desk polls the
    // shop, then again no sooner than the interval of the file.
    const qint64 intervalMs = std::chrono::milliseconds(kRefreshInterval).count();
    QTRY_VERIFY2_WITH_TIMEOUT(ordersArrivals(shop).size() >= 2, desk.log().constData(), intervalMs + kWaitMs);
    const QList<qint64> arrivals = ordersArrivals(shop);
    QVERIFY2(arrivals.at(1) - arrivals.at(0) >= intervalMs,
             qPrintable(QStringLiteral("polls %1 ms apart").arg(arrivals.at(1) - arrivals.at(0))));
    QVERIFY2(desk.isRunning(), desk.log().constData());

    QVERIFY2(desk.stop(), desk.log().constData());
    // Said when the desk read its settings, not again at each poll.
    QVERIFY2(desk.log().count(kUnreadablePrinter) == 1, desk.log().constData());
}

QTEST_MAIN(DeskDamagedPreferencesTest)
#include "tst_desk_damaged_preferences.moc"
