// The desk program started with nothing but its printer, on a display of its own, set up by a
// person through its settings screen: the staff's hands are played through the accessibility bus
// (the controls clicked by their names, the keyboard typed on). Once saved, the desk prints the
// shop's orders without anyone touching it again.

#include "services/desk_settings.h"
#include "services/security_key_store.h"
#include "support/demo_shop_process.h"
#include "support/desk_fixture.h"
#include "support/desk_home.h"
#include "support/desk_process.h"
#include "support/secret_service.h"
#include "support/task_outcome.h"
#include "support/virtual_display.h"
#include "support_printer/virtual_printer_process.h"

#include <QFile>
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
    const QStringList missing = VirtualDisplay::missingTools({});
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
    DeskHome home;
    QVERIFY(home.isValid());
    QCOMPARE(home.write({.printer = networkPrinter(printer.port())}), QString());

    VirtualDisplay display;
    QVERIFY2(display.start({}), qPrintable(display.errorString()));
    DeskProcess desk(home, display);
    QVERIFY2(desk.start(), qPrintable(desk.errorString()));
    const AccessibilityClient& staff = display.accessibility();

    QCOMPARE(staff.press(QStringLiteral("push button"), QStringLiteral("Settings")), QString());
    QCOMPARE(staff.typeInto(QStringLiteral("text"), QStringLiteral("Shop URL"), shop.shopUrl()), QString());
    // A masked field: screen readers do not read its text out.
    QCOMPARE(staff.typeInto(QStringLiteral("password text"), QStringLiteral("Security key"), shop.key()), QString());
    // Save stands below the fields, out of view on a short window: the staff would scroll to it.
    QCOMPARE(staff.tabToAndPress(QStringLiteral("push button"), QStringLiteral("Save")), QString());
    QCOMPARE(staff.waitFor(QStringLiteral("label"), QStringLiteral("Settings saved")), QString());
    QCOMPARE(staff.press(QStringLiteral("push button"), QStringLiteral("Back")), QString());
    QCOMPARE(staff.waitFor(QStringLiteral("push button"), QStringLiteral("Menu")), QString());

    // Back on the dashboard, the desk reads the settings again and prints the day's two orders.
    QVERIFY(printer.waitForJobs(2, 60s));
    QTRY_VERIFY_WITH_TIMEOUT(requestedIds(shop, QStringLiteral("mark_printed")).size() >= 2, kWaitMs);
    QCOMPARE(requestedIds(shop, QStringLiteral("mark_printed")).mid(0, 2), (QStringList{"1", "2"}));

    // The URL is saved, the key only in the credential store.
    QFile saved(home.preferencesFile());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    QVERIFY2(text.contains((DeskSettings::kShopUrlKey + u'=').toUtf8()), text.constData());
    QVERIFY2(!text.contains(shop.key().toUtf8()) && !text.contains(SecurityKeyStore::olderPreference().toUtf8()),
             text.constData());
    QCOMPARE(*outcomeOf(SecurityKeyStore::read()).value, shop.key());

    QVERIFY2(desk.stop(), desk.log().constData());
}

QTEST_MAIN(DeskSetUpByStaffTest)
#include "tst_desk_set_up_by_staff.moc"
