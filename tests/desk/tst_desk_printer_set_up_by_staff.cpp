// A first desk whose shop is set up but whose printer is not, on a display of its own: a person sets
// the printer up through the printer wizard as the banner offers it (their hands played through the
// accessibility bus): network, the printer's address typed by hand, a test page, the answer. Once
// saved, the desk prints the shop's orders on that printer by itself.

#include "l10n/language.h"
#include "models/printer_config_store.h"
#include "services/desk_settings.h"
#include "services/printing/printer_service.h"
#include "services/security_key_store.h"
#include "services/ticket_renderer.h"
#include "support/demo_shop_process.h"
#include "support/desk_fixture.h"
#include "support/desk_home.h"
#include "support/desk_process.h"
#include "support/secret_service.h"
#include "support/task_outcome.h"
#include "support/virtual_display.h"
#include "support_printer/ticket_comparison.h"
#include "support_printer/virtual_printer_process.h"

#include <QDateTime>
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
    const QStringList missing = VirtualDisplay::missingTools({});
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ') + QStringLiteral(" missing: run scripts/setup")));
    Language::apply(QStringLiteral("en"));
}

void DeskPrinterSetUpByStaffTest::staffSetThePrinterUpAndTheDeskPrintsOnIt_data() {
    QTest::addColumn<QStringList>("printerArguments");
    // The staff answer the first test page "odd characters" and try the type the advice proposes.
    QTest::addColumn<bool>("oddCharacters");
    QTest::addColumn<QStringList>("testPageJobs");
    QTest::addColumn<PrinterLanguage>("saved");
    QTest::newRow("printer of both languages, test page right at once")
        << QStringList() << false << QStringList{"-escpos.png"} << PrinterLanguage::escPos;
    // The draft says ESC/POS: the first page comes out as odd characters, the advice proposes Star.
    QTest::newRow("Star printer, odd characters corrected")
        << QStringList{"--language", "star"} << true << QStringList{"-text.png", "-star.png"}
        << PrinterLanguage::starGraphic;
}

void DeskPrinterSetUpByStaffTest::staffSetThePrinterUpAndTheDeskPrintsOnIt() {
    QFETCH(QStringList, printerArguments);
    QFETCH(bool, oddCharacters);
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
    DeskHome home;
    QVERIFY(home.isValid());
    QCOMPARE(home.write({.desk = {.shopUrl = shop.shopUrl(), .refreshInterval = DeskSettings::kMinRefreshInterval}}),
             QString());

    VirtualDisplay display;
    QVERIFY2(display.start({}), qPrintable(display.errorString()));
    DeskProcess desk(home, display);
    QVERIFY2(desk.start(), qPrintable(desk.errorString()));
    const AccessibilityClient& staff = display.accessibility();

    // With BREVALO_SCREENSHOTS set, the screen at each step is saved there, in a folder per row.
    const QString shots = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + u'/';
    const QDateTime setUpStarted = QDateTime::currentDateTime();
    QCOMPARE(staff.waitFor(QStringLiteral("push button"), QStringLiteral("Set up")), QString());
    display.screenshot(shots + QStringLiteral("e2e-0-dashboard"));
    QCOMPARE(staff.press(QStringLiteral("push button"), QStringLiteral("Set up")), QString());
    display.screenshot(shots + QStringLiteral("e2e-1-connection"));
    QCOMPARE(staff.press(QStringLiteral("push button"), QStringLiteral("Network (Wi-Fi or cable)")), QString());
    // Started on the loopback alone, the search ends with nothing found.
    QCOMPARE(staff.waitFor(QStringLiteral("label"), QStringLiteral("No printer found automatically.")), QString());
    display.screenshot(shots + QStringLiteral("e2e-2-network"));
    QCOMPARE(staff.typeInto(QStringLiteral("text"), QStringLiteral("IP address"), QStringLiteral("127.0.0.1")), QString());
    QCOMPARE(staff.typeInto(QStringLiteral("text"), QStringLiteral("Port"), QString::number(printer.port())), QString());
    QCOMPARE(staff.tabToAndPress(QStringLiteral("push button"), QStringLiteral("Use this address")), QString());
    QCOMPARE(staff.waitFor(QStringLiteral("push button"), QStringLiteral("Print a test page")), QString());
    display.screenshot(shots + QStringLiteral("e2e-3-type-and-paper"));
    QCOMPARE(staff.tabToAndPress(QStringLiteral("push button"), QStringLiteral("Print a test page")), QString());
    QCOMPARE(staff.waitFor(QStringLiteral("push button"), QStringLiteral("Yes, save this printer")), QString());
    display.screenshot(shots + QStringLiteral("e2e-4-result"));
    if (oddCharacters) {
        QCOMPARE(staff.tabToAndPress(QStringLiteral("push button"),
                                     QStringLiteral("No, odd characters or an incomplete receipt")),
                 QString());
        const QString otherType = QStringLiteral("Try \"STAR (TSP100\u2026)\"");
        QCOMPARE(staff.waitFor(QStringLiteral("push button"), otherType), QString());
        display.screenshot(shots + QStringLiteral("e2e-5-advice"));
        QCOMPARE(staff.press(QStringLiteral("push button"), otherType), QString());
        QCOMPARE(staff.waitFor(QStringLiteral("push button"), QStringLiteral("Yes, save this printer")), QString());
        display.screenshot(shots + QStringLiteral("e2e-6-corrected"));
    }
    QCOMPARE(staff.tabToAndPress(QStringLiteral("push button"), QStringLiteral("Yes, save this printer")), QString());
    QCOMPARE(staff.waitFor(QStringLiteral("push button"), QStringLiteral("Menu")), QString());
    display.screenshot(shots + QStringLiteral("e2e-7-dashboard"));
    const QDateTime setUpEnded = QDateTime::currentDateTime();

    // Saved only after the answer yes, with the type the last test page was printed in.
    const std::optional<PrinterConfig> config = PrinterConfigStore::load();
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

    QVERIFY2(desk.stop(), desk.log().constData());
}

QTEST_MAIN(DeskPrinterSetUpByStaffTest)
#include "tst_desk_printer_set_up_by_staff.moc"
