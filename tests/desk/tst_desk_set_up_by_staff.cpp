// The desk program started with nothing but its printer, on a display of its own, set up by a
// person through its settings screen: the staff's hands are played through the accessibility bus
// (set_up_as_staff.py clicks the controls by their names and types on the keyboard). Once saved,
// the desk prints the shop's orders without anyone touching it again.

#include "models/printer_config_store.h"
#include "services/security_key_store.h"
#include "staff_display.h"
#include "support/demo_shop_process.h"
#include "support/desk_fixture.h"
#include "support/secret_service.h"
#include "support/task_outcome.h"
#include "support_printer/virtual_printer_process.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

class DeskSetUpByStaffTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void staffSetTheShopUpAndTheDeskPrintsItsOrders();
};

void DeskSetUpByStaffTest::initTestCase() {
    BREVALO_SKIP_WITHOUT_SECRET_SERVICE();
    const QStringList missing = StaffDisplay::missingTools();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ') + QStringLiteral(" missing: run scripts/setup")));
}

void DeskSetUpByStaffTest::staffSetTheShopUpAndTheDeskPrintsItsOrders() {
    DemoShopProcess shop(shopArguments());
    QVERIFY(shop.start());
    QCOMPARE(shop.addOrders({todayOrder(1, QStringLiteral("09:00:00")), todayOrder(2, QStringLiteral("10:00:00"))}).size(),
             2);
    VirtualPrinterProcess printer;
    QVERIFY2(printer.start(), qPrintable(printer.errorString()));

    // Its settings folder holds only the printer, as the printer wizard leaves it.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString settingsFile = deskSettingsFile(home);
    {
        QSettings preferences(settingsFile, QSettings::IniFormat);
        PrinterConfigStore::save(preferences, networkPrinter(printer.port()));
    }

    StaffDisplay display;
    QVERIFY(display.start(kWaitMs));
    QVERIFY(display.startDesk(home));

    QCOMPARE(display.playStaff(QStringLiteral("set_up_as_staff.py"), {shop.shopUrl(), shop.key()}, 120000), 0);

    // Back on the dashboard, the desk reads the settings again and prints the day's two orders.
    QVERIFY(printer.waitForJobs(2, 60s));
    QTRY_VERIFY_WITH_TIMEOUT(requestedIds(shop, QStringLiteral("mark_printed")).size() >= 2, kWaitMs);
    QCOMPARE(requestedIds(shop, QStringLiteral("mark_printed")).mid(0, 2), (QStringList{"1", "2"}));

    // The URL is saved, the key only in the credential store.
    QFile saved(settingsFile);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    QVERIFY2(text.contains("baseUrl="), text.constData());
    QVERIFY2(!text.contains(shop.key().toUtf8()) && !text.contains("securityKey"), text.constData());
    QCOMPARE(*outcomeOf(SecurityKeyStore::read()).value, shop.key());

    QVERIFY(display.stopDesk());
}

QTEST_MAIN(DeskSetUpByStaffTest)
#include "tst_desk_set_up_by_staff.moc"
