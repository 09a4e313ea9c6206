// The desk program started with nothing but its printer, on a display of its own, set up by a
// person through its settings screen: the staff's hands are played through the accessibility bus
// (set_up_as_staff.py clicks the controls by their names and types on the keyboard). Once saved,
// the desk prints the shop's orders without anyone touching it again.

#include "../orders/desk_fixture.h"
#include "models/printer_config_store.h"
#include "services/security_key_store.h"
#include "support/demo_shop_process.h"
#include "support/task_outcome.h"
#include "support_printer/virtual_printer_process.h"

#include <csignal>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

class DeskSetUpByStaffTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void staffSetTheShopUpAndTheDeskPrintsItsOrders();

private:
    // Starts a program whose end the test's scope guards take care of.
    static bool start(QProcess& process, const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment);
};

void DeskSetUpByStaffTest::initTestCase() {
    if (qEnvironmentVariableIntValue("BREVALO_TEST_SECRET_SERVICE") != 1)
        QSKIP("needs the Secret Service of tests/support_keyring/with-secret-service");
    for (const char* tool : {"Xvfb", "/usr/libexec/at-spi-bus-launcher", "/usr/bin/python3"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty() && !QFile::exists(QString::fromLatin1(tool)))
            QFAIL(qPrintable(QStringLiteral("%1 is missing: run scripts/setup").arg(QString::fromLatin1(tool))));
}

bool DeskSetUpByStaffTest::start(QProcess& process, const QString& program, const QStringList& arguments,
                                 const QProcessEnvironment& environment) {
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    return process.waitForStarted();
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
    const QString settingsFile = home.filePath(QStringLiteral("config/Talvenor/Brevalo.conf"));
    {
        QSettings preferences(settingsFile, QSettings::IniFormat);
        PrinterConfigStore::save(preferences, networkPrinter(printer.port()));
    }

    // A display of its own: Xvfb writes the number it chose.
    QProcess display;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QVERIFY(start(display, QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                  environment));
    const auto stopDisplay = qScopeGuard([&] { display.kill(); display.waitForFinished(); });
    QTRY_VERIFY_WITH_TIMEOUT(display.canReadLine(), kWaitMs);
    const QString displayName = QStringLiteral(":") + QString::fromLatin1(display.readLine()).trimmed();
    environment.insert(QStringLiteral("DISPLAY"), displayName);

    // The accessibility bus, on the session bus around the test.
    QProcess accessibility;
    QVERIFY(start(accessibility, QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                  {QStringLiteral("--launch-immediately")}, environment));
    const auto stopAccessibility = qScopeGuard([&] { accessibility.kill(); accessibility.waitForFinished(); });

    QProcessEnvironment deskEnvironment = environment;
    deskEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    deskEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    deskEnvironment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    deskEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    deskEnvironment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    // The device language decides the texts the staff read: English here.
    deskEnvironment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    deskEnvironment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    QProcess desk;
    desk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QVERIFY(start(desk, QStringLiteral(BREVALO_DESK_PATH), {}, deskEnvironment));
    const auto stopDesk = qScopeGuard([&] {
        if (desk.state() != QProcess::NotRunning) {
            desk.kill();
            desk.waitForFinished();
        }
    });

    QProcess staff;
    staff.setProcessChannelMode(QProcess::ForwardedChannels);
    QVERIFY(start(staff, QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(BREVALO_SOURCE_DIR "/tests/desk/set_up_as_staff.py"), shop.shopUrl(), shop.key()},
                  environment));
    QVERIFY(staff.waitForFinished(120000));
    QCOMPARE(staff.exitCode(), 0);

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

    ::kill(static_cast<pid_t>(desk.processId()), SIGTERM);
    QVERIFY(desk.waitForFinished(20000));
    QCOMPARE(desk.exitStatus(), QProcess::NormalExit);
    QCOMPARE(desk.exitCode(), 0);
}

QTEST_MAIN(DeskSetUpByStaffTest)
#include "tst_desk_set_up_by_staff.moc"
