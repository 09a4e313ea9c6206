// The desk program started while the keyring that holds its key is still locked, as after an
// automatic log-in following a power cut: it waits, says so in its log, and begins polling and
// printing by itself once someone unlocks the keyring, with no screen opened.

#include "services/security_key_store.h"
#include "support/demo_shop_process.h"
#include "support/desk_fixture.h"
#include "support/desk_home.h"
#include "support/desk_process.h"
#include "support/keyring_lock.h"
#include "support/secret_service.h"
#include "support/task_outcome.h"
#include "support/wait_until.h"
#include "support_printer/virtual_printer_process.h"

#include <memory>
#include <QTest>

using namespace brevalo;

class DeskLockedKeyringTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void deskStartedOnALockedKeyringPrintsOnceItIsUnlocked();
};

void DeskLockedKeyringTest::initTestCase() {
    BREVALO_SKIP_WITHOUT_SECRET_SERVICE();
}

void DeskLockedKeyringTest::deskStartedOnALockedKeyringPrintsOnceItIsUnlocked() {
    DemoShopProcess shop(shopArguments());
    QVERIFY(shop.start());
    VirtualPrinterProcess printer;
    QVERIFY2(printer.start(), qPrintable(printer.errorString()));
    QCOMPARE(failureOf(SecurityKeyStore::write(shop.key())), QStringLiteral("<no error>"));
    DeskHome home;
    QVERIFY(home.isValid());
    DeskHome::Settings settings;
    settings.desk.shopUrl = shop.shopUrl();
    settings.desk.soundEnabled = false;
    settings.desk.refreshInterval = DeskSettings::kMinRefreshInterval;
    settings.printer = networkPrinter(printer.port());
    settings.language = QStringLiteral("en");
    QCOMPARE(home.write(settings), QString());
    shop.addOrders({todayOrder(2, QStringLiteral("09:00:00")), todayOrder(5, QStringLiteral("10:00:00"))});

    QVERIFY(lockKeyring());
    DeskProcess desk(home);
    // Each reading of the store, to see the desk ask again while the keyring stays locked.
    desk.environment().insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("brevalo.keystore.debug=true"));
    QVERIFY2(desk.start(), qPrintable(desk.errorString()));
    QVERIFY2(waitUntil([&] { return desk.log().contains("no security key could be read (the keyring holding it is locked)"); },
                       std::chrono::milliseconds(kWaitMs)),
             desk.log().constData());
    // A second reading at the next refresh, still locked: nothing reached the shop or the printer.
    QVERIFY2(waitUntil([&] { return desk.log().count("No security key read: the keyring holding it is locked") >= 2; },
                       DeskSettings::kMinRefreshInterval + std::chrono::milliseconds(kWaitMs)),
             desk.log().constData());
    QVERIFY(shop.requests().isEmpty());
    QVERIFY(printer.jobFiles().isEmpty());

    QVERIFY(unlockKeyring());
    QVERIFY2(printer.waitForJobs(2, std::chrono::milliseconds(kWaitMs)), desk.log().constData());
    QTRY_VERIFY_WITH_TIMEOUT(shop.order(2).printed() && shop.order(5).printed(), kWaitMs);
    QVERIFY2(desk.log().contains("Security key read from the credential store"), desk.log().constData());
    QVERIFY2(desk.stop(), desk.log().constData());
    QCOMPARE(printer.jobFiles().size(), 2);
}

QTEST_MAIN(DeskLockedKeyringTest)

#include "tst_desk_locked_keyring.moc"
