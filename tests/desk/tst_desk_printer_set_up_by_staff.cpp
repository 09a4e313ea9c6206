// A first desk whose shop is set up but whose printer is not, on a display of its own: a person sets
// the printer up through the printer wizard as the banner offers it (set_up_printer_as_staff.py plays
// their hands through the accessibility bus): network, the printer's address typed by hand, a test
// page, the answer. Once saved, the desk prints the shop's orders on that printer by itself.

#include "l10n/language.h"
#include "models/printer_config_store.h"
#include "services/printing/printer_service.h"
#include "services/security_key_store.h"
#include "services/ticket_renderer.h"
#include "staff_display.h"
#include "support/demo_shop_process.h"
#include "support/desk_fixture.h"
#include "support/secret_service.h"
#include "support/task_outcome.h"
#include "support_printer/ticket_comparison.h"
#include "support_printer/virtual_printer_process.h"

#include <QDateTime>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

// Empty when the job image is the test page of `config` dated some minute between `from` and `to`,
// otherwise how it differs from the last of them.
QString differenceFromTestPage(const QString& jobPath, const PrinterConfig& config, const QDateTime& from,
                               const QDateTime& to) {
    QString difference;
    for (QDateTime minute = from.addSecs(-from.time().second()); minute <= to; minute = minute.addSecs(60)) {
        const RenderedTicket page =
            TicketRenderer::forPaper(config.paperMm()).render(PrinterService::testPageLines(config, minute));
        difference = differenceFromTicket(jobPath, page);
        if (difference.isEmpty())
            break;
    }
    return difference;
}

} // namespace

class DeskPrinterSetUpByStaffTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void staffSetThePrinterUpAndTheDeskPrintsOnIt_data();
    void staffSetThePrinterUpAndTheDeskPrintsOnIt();
};

void DeskPrinterSetUpByStaffTest::initTestCase() {
    BREVALO_SKIP_WITHOUT_SECRET_SERVICE();
    // The printer search the staff start must not reach this computer's networks.
    if (const QString why = qEnvironmentVariable("BREVALO_TEST_NETWORK_UNAVAILABLE"); !why.isEmpty())
        QSKIP(qPrintable(QStringLiteral("needs scripts/lib/with-loopback-only: ") + why));
    const QStringList missing = StaffDisplay::missingTools();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ') + QStringLiteral(" missing: run scripts/setup")));
    Language::apply(QStringLiteral("en"));
}

void DeskPrinterSetUpByStaffTest::staffSetThePrinterUpAndTheDeskPrintsOnIt_data() {
    QTest::addColumn<QStringList>("printerArguments");
    QTest::addColumn<QStringList>("staffArguments");
    QTest::addColumn<QStringList>("testPageJobs");
    QTest::addColumn<PrinterLanguage>("saved");
    QTest::newRow("printer of both languages, test page right at once")
        << QStringList() << QStringList() << QStringList{"-escpos.png"} << PrinterLanguage::escPos;
    // The draft says ESC/POS: the first page comes out as odd characters, the advice proposes Star.
    QTest::newRow("Star printer, odd characters corrected")
        << QStringList{"--language", "star"} << QStringList{"--odd-characters"}
        << QStringList{"-text.png", "-star.png"} << PrinterLanguage::starGraphic;
}

void DeskPrinterSetUpByStaffTest::staffSetThePrinterUpAndTheDeskPrintsOnIt() {
    QFETCH(QStringList, printerArguments);
    QFETCH(QStringList, staffArguments);
    QFETCH(QStringList, testPageJobs);
    QFETCH(PrinterLanguage, saved);

    DemoShopProcess shop(shopArguments());
    QVERIFY(shop.start());
    shop.addOrders({todayOrder(7, QStringLiteral("09:00:00")), todayOrder(8, QStringLiteral("09:30:00"))});
    const QString shopName = shop.setShop({}).value(QLatin1String("shop_name")).toString();
    QCOMPARE(failureOf(SecurityKeyStore::write(shop.key())), QStringLiteral("<no error>"));
    VirtualPrinterProcess printer;
    QVERIFY2(printer.start(printerArguments), qPrintable(printer.errorString()));

    // The shop is set up, no printer is: the dashboard shows the missing-printer banner.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString settingsFile = deskSettingsFile(home);
    {
        QSettings preferences(settingsFile, QSettings::IniFormat);
        preferences.setValue(QStringLiteral("baseUrl"), shop.shopUrl());
        preferences.setValue(QStringLiteral("refresh_interval_seconds"), 10);
    }

    StaffDisplay display;
    QVERIFY(display.start(kWaitMs));
    QVERIFY(display.startDesk(home));

    // With BREVALO_SCREENSHOT_DIR set, the screen at each step is saved there, in a folder per row.
    QStringList arguments = QStringList{QStringLiteral("127.0.0.1"), QString::number(printer.port())} + staffArguments;
    if (const QString shots = qEnvironmentVariable("BREVALO_SCREENSHOT_DIR"); !shots.isEmpty()) {
        const QString folder = QDir(shots).filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        QVERIFY(QDir().mkpath(folder));
        arguments << QStringLiteral("--shots") << folder;
    }
    const QDateTime setUpStarted = QDateTime::currentDateTime();
    QCOMPARE(display.playStaff(QStringLiteral("set_up_printer_as_staff.py"), arguments, 180000), 0);
    const QDateTime setUpEnded = QDateTime::currentDateTime();

    // Saved only after the answer yes, with the type the last test page was printed in.
    const std::optional<PrinterConfig> config =
        PrinterConfigStore::read(QSettings(settingsFile, QSettings::IniFormat));
    QVERIFY(config);
    QCOMPARE(config->connection(), PrinterConnection::network);
    QCOMPARE(config->address(), QStringLiteral("127.0.0.1"));
    QCOMPARE(config->port(), printer.port());
    QCOMPARE(config->language(), saved);

    // The test pages, then the day's two orders printed on the printer just saved, and marked.
    const qsizetype pages = testPageJobs.size();
    QVERIFY(printer.waitForJobs(int(pages) + 2, 60s));
    const QStringList jobs = printer.jobFiles();
    for (qsizetype page = 0; page < pages; ++page)
        QVERIFY2(jobs.at(page).endsWith(testPageJobs.at(page)), qPrintable(jobs.at(page)));
    QCOMPARE(differenceFromTestPage(jobs.at(pages - 1), *config, setUpStarted, setUpEnded), QString());
    QCOMPARE(differenceFromTicket(jobs.at(pages), shop.order(7), shopName), QString());
    QCOMPARE(differenceFromTicket(jobs.at(pages + 1), shop.order(8), shopName), QString());
    QTRY_COMPARE_WITH_TIMEOUT(requestedIds(shop, QStringLiteral("mark_printed")), (QStringList{"7", "8"}), kWaitMs);

    QVERIFY(display.stopDesk());
}

QTEST_MAIN(DeskPrinterSetUpByStaffTest)
#include "tst_desk_printer_set_up_by_staff.moc"
