// The desk program as a shop runs it, unattended: the real `brevalo` executable with no display,
// its settings where it looks for them, the security key in the credential store, polling the demo
// shop and printing on the virtual printer, then stopped by a signal.

#include "services/security_key_store.h"
#include "support/demo_shop_process.h"
#include "support/desk_fixture.h"
#include "support/desk_home.h"
#include "support/desk_process.h"
#include "support/secret_service.h"
#include "support/task_outcome.h"
#include "support_printer/virtual_printer_process.h"

#include <csignal>
#include <QFile>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

const QString kMarkPrinted = QStringLiteral("mark_printed");

} // namespace

class DeskUnattendedTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void deskPrintsNewOrdersMarksThemAndStopsCleanlyOnSignal_data();
    void deskPrintsNewOrdersMarksThemAndStopsCleanlyOnSignal();
};

void DeskUnattendedTest::initTestCase() {
    BREVALO_SKIP_WITHOUT_SECRET_SERVICE();
}

void DeskUnattendedTest::deskPrintsNewOrdersMarksThemAndStopsCleanlyOnSignal_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("signalName");
    QTest::newRow("SIGTERM") << int(SIGTERM) << QStringLiteral("SIGTERM");
    QTest::newRow("SIGINT") << int(SIGINT) << QStringLiteral("SIGINT");
}

void DeskUnattendedTest::deskPrintsNewOrdersMarksThemAndStopsCleanlyOnSignal() {
    QFETCH(int, signalNumber);
    QFETCH(QString, signalName);

    DemoShopProcess shop(shopArguments());
    QVERIFY(shop.start());
    // To print: 2 and 5 (one with a delivery and a balance due). Not: 1 (already printed), 3 (in an
    // excluded state), 4 (the day before).
    const QJsonArray stored = shop.addOrders({
        todayOrder(1, QStringLiteral("08:00:00"), {{"printed", 1}}),
        todayOrder(2, QStringLiteral("09:00:00")),
        todayOrder(3, QStringLiteral("09:30:00"), {{"state_id", 6}}),
        QJsonObject{{"id", 4}, {"order_date", "2026-03-06 10:00:00"}},
        todayOrder(5, QStringLiteral("10:00:00"),
                   {{"delivery_address", QJsonArray{"12 rue des Lilas", "69003 Lyon"}},
                    {"payment_status", "due"},
                    {"balance", 12.5},
                    {"balance_display", "12,50 €"}}),
    });
    QCOMPARE(stored.size(), 5);
    const BrevaloOrder second = shop.order(2);
    const BrevaloOrder fifth = shop.order(5);
    const QString shopName = shop.setShop({}).value(QLatin1String("shop_name")).toString();

    VirtualPrinterProcess printer;
    QVERIFY2(printer.start(), qPrintable(printer.errorString()));

    // The key goes where the settings screen puts it; the settings file never holds it.
    QCOMPARE(failureOf(SecurityKeyStore::write(shop.key())), QStringLiteral("<no error>"));
    DeskHome home;
    QVERIFY(home.isValid());
    // The tickets are compared with the ones laid out here, in the language the desk is given.
    const PrinterConfig counter = networkPrinter(printer.port());
    QCOMPARE(home.write({.desk = {.shopUrl = shop.shopUrl()}, .printer = counter, .language = QStringLiteral("en")}),
             QString());
    QFile written(home.preferencesFile());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(!written.readAll().contains(shop.key().toUtf8()));

    DeskProcess desk(home);
    QVERIFY2(desk.start(), qPrintable(desk.errorString()));

    // The first poll finds both orders; they are printed in increasing id order and marked.
    QVERIFY2(printer.waitForJobs(2, std::chrono::milliseconds(kWaitMs)), desk.log().constData());
    QTRY_COMPARE_WITH_TIMEOUT(requestedIds(shop, kMarkPrinted), (QStringList{"2", "5"}), kWaitMs);
    QCOMPARE(differenceFromTicket(printer.jobFiles().at(0), second, shopName), QString());
    QCOMPARE(differenceFromTicket(printer.jobFiles().at(1), fifth, shopName), QString());
    for (const qint64 id : {2, 5})
        QVERIFY(shop.order(id).printed());
    // The marks reached the shop with the key from the credential store, the only place it was.
    for (const QJsonValue& request : shop.requests()) {
        const QJsonObject parameters = request.toObject().value(QLatin1String("params")).toObject();
        QCOMPARE(parameters.value(QLatin1String("key")).toString(), shop.key());
    }

    QVERIFY2(desk.stop(signalNumber), desk.log().constData());
    QVERIFY2(desk.log().contains((signalName + QStringLiteral(" received: closing the desk")).toUtf8()),
             desk.log().constData());
    // Nothing more was printed, and nothing printed twice.
    QCOMPARE(printer.jobFiles().size(), 2);
    QCOMPARE(requestedIds(shop, kMarkPrinted), (QStringList{"2", "5"}));
}

QTEST_MAIN(DeskUnattendedTest)
#include "tst_desk_unattended.moc"
