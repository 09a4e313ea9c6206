// A network printer found again after its address changed, end to end: the desk polls the demo shop
// and prints on a printer of the namespace network that with-moving-printer makes (see that script
// for the addresses), which the tests move. Anywhere else every test is skipped, so that no scan ever
// reaches the computer's own network.

#include "l10n/language.h"
#include "models/printer_config_store.h"
#include "services/printing/discovery/moved_printer_finder.h"
#include "services/printing/printer_service.h"
#include "support/desk_fixture.h"
#include "support/task_outcome.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

const QString kOldAddress = QStringLiteral("10.81.1.50");
const QString kNewAddress = QStringLiteral("10.81.1.62");
const QString kPrinterHardware = QStringLiteral("02:00:0a:51:01:32");
const QString kAnnouncedName = QStringLiteral("Counter TM-T20");

// The printer as the wizard stores it once its test page came out: recognised by `hardwareAddress`
// and `serviceName` (either may be empty).
PrinterConfig printerAtOldAddress(const QString& hardwareAddress, const QString& serviceName = {}) {
    return PrinterConfig(PrinterConnection::network, kOldAddress, kOldAddress, 9100, PrinterLanguage::escPos,
                         80, InstalledPrintMode::raw, hardwareAddress, serviceName);
}

bool ip(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("ip"), arguments) == 0;
}

// Gives the namespace's one link `address` in the shop's /24, or no address at all.
bool place(const QString& namespaceVariable, const QString& link, const QString& address) {
    const QString space = qEnvironmentVariable(qPrintable(namespaceVariable));
    if (!ip({"-n", space, "addr", "flush", "dev", link}))
        return false;
    return address.isEmpty() ||
           ip({"-n", space, "addr", "add", address + QStringLiteral("/24"), "dev", link});
}

// What the desk's neighbour table remembers lasts about a minute; a DHCP lease changes hands over
// far longer, so the tests start each move from a table that has forgotten the old owner.
bool forgetNeighbours() {
    return ip({"-n", qEnvironmentVariable("BREVALO_TEST_DESK_NS"), "neigh", "flush", "all"});
}

QStringList jobsIn(const QString& folderVariable) {
    return QDir(qEnvironmentVariable(qPrintable(folderVariable)))
        .entryList({QStringLiteral("job-*.bin")}, QDir::Files, QDir::Name);
}

void removeJobs(const QString& folderVariable) {
    QDir folder(qEnvironmentVariable(qPrintable(folderVariable)));
    for (const QString& job : folder.entryList({QStringLiteral("job-*")}, QDir::Files))
        folder.remove(job);
}

// The most connections the host off the shop's link ever had open on its port 9100.
int connectionsAside() {
    QFile count(qEnvironmentVariable("BREVALO_TEST_ASIDE_COUNT"));
    if (!count.open(QIODevice::ReadOnly))
        return -1;
    return count.readAll().trimmed().toInt();
}

// The printing log's lines, kept beside what the test prints anyway.
QStringList s_printingLog;
QtMessageHandler s_previousHandler = nullptr;

void keepPrintingLog(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (context.category && qstrcmp(context.category, "brevalo.printing") == 0)
        s_printingLog.append(message);
    s_previousHandler(type, context, message);
}

qsizetype scansOfTheShopSubnet() {
    return s_printingLog.filter(QStringLiteral("scanning 10.81.1.0/24")).size();
}

// Whether the desk's mDNS service knows the printer's announcement at `address`.
bool announcedAt(const QString& address) {
    const std::unique_ptr<DnsSdBrowse> browse = systemDnsSdBrowser()->start();
    if (!browse)
        return false;
    QCoro::waitFor(browse->settled(MovedPrinterFinder::kAnnouncementWait));
    const QList<NetworkPrinterInfo> arrived = browse->takeArrived();
    return std::any_of(arrived.cbegin(), arrived.cend(), [&address](const NetworkPrinterInfo& printer) {
        return printer.announcedName == kAnnouncedName && printer.address == address;
    });
}

} // namespace

class PrinterMovedTest : public DeskTest {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void setUpRecordsWhatRecognisesThePrinter();
    void printerMovedInItsSubnetIsFoundByItsHardwareAddress();
    void anotherDeviceAtTheOldAddressIsNotAdopted();
    void announcedPrinterIsFoundByItsName();

private:
    // One order more in the shop, and the refresh that prints it, to its end.
    void printNextOrder(qint64 id);
};

void PrinterMovedTest::initTestCase() {
    if (qEnvironmentVariableIsSet("BREVALO_TEST_NETWORK_UNAVAILABLE"))
        QSKIP(qPrintable(qEnvironmentVariable("BREVALO_TEST_NETWORK_UNAVAILABLE")));
    if (qEnvironmentVariable("BREVALO_TEST_NETWORK") != QLatin1String("ready"))
        QSKIP("runs only inside tests/discovery/with-moving-printer");
    DeskTest::initTestCase();
    s_previousHandler = qInstallMessageHandler(keepPrintingLog);
}

void PrinterMovedTest::init() {
    DeskTest::init();
    s_printingLog.clear();
    QVERIFY(place("BREVALO_TEST_PRINTER_NS", "p0", kOldAddress));
    QVERIFY(place("BREVALO_TEST_OTHER_NS", "o0", {}));
    QVERIFY(forgetNeighbours());
    removeJobs("BREVALO_TEST_PRINTER_JOBS");
    removeJobs("BREVALO_TEST_OTHER_JOBS");
}

void PrinterMovedTest::printNextOrder(qint64 id) {
    m_shop->addOrders({todayOrder(id, QStringLiteral("10:%1:00").arg(id, 2, 10, QLatin1Char('0')))});
    refreshNow();
    settle();
}

void PrinterMovedTest::setUpRecordsWhatRecognisesThePrinter() {
    const PrinterService service;
    const Outcome<std::optional<PrinterStatus>> page =
        outcomeOf(service.printTestPage(printerAtOldAddress({})));
    QVERIFY2(!page.error, qPrintable(page.error.value_or(QString())));

    const PrinterIdentity identity = QCoro::waitFor(MovedPrinterFinder::identify(kOldAddress, 9100));
    QCOMPARE(identity.hardwareAddress, kPrinterHardware);
    if (!qEnvironmentVariableIsSet("BREVALO_TEST_MDNS_UNAVAILABLE"))
        QCOMPARE(identity.serviceName, kAnnouncedName);
    // A port the printer does not announce is not the announced printer.
    QCOMPARE(QCoro::waitFor(MovedPrinterFinder::identify(kOldAddress, 9101)).serviceName, QString());
}

void PrinterMovedTest::printerMovedInItsSubnetIsFoundByItsHardwareAddress() {
    writePreferences(shopPreferences(*m_shop), printerAtOldAddress(kPrinterHardware));
    startDesk();
    printNextOrder(1);
    QCOMPARE(jobsIn("BREVALO_TEST_PRINTER_JOBS").size(), 1);

    // A new lease: the printer at another address of its /24, another device taking raw jobs at the old one.
    QVERIFY(place("BREVALO_TEST_PRINTER_NS", "p0", kNewAddress));
    QVERIFY(place("BREVALO_TEST_OTHER_NS", "o0", kOldAddress));
    QVERIFY(forgetNeighbours());
    printNextOrder(2);

    QCOMPARE(jobsIn("BREVALO_TEST_PRINTER_JOBS").size(), 2);
    QCOMPARE(jobsIn("BREVALO_TEST_OTHER_JOBS"), QStringList());
    QVERIFY(shownOrder(*m_desk, 2) && shownOrder(*m_desk, 2)->printed());
    const PrinterConfig moved(PrinterConnection::network, kNewAddress, kNewAddress, 9100,
                              PrinterLanguage::escPos, 80, InstalledPrintMode::raw, kPrinterHardware);
    QCOMPARE(m_desk->printerConfig(), std::optional<PrinterConfig>(moved));
    QCOMPARE(PrinterConfigStore::load(), std::optional<PrinterConfig>(moved));
    QCOMPARE(m_desk->printError(),
             std::optional<QString>("The printer moved from 10.81.1.50 to 10.81.1.62."));
    QCOMPARE(scansOfTheShopSubnet(), 1);
    // The desk's other link is not the printer's: nothing probed there.
    QCOMPARE(connectionsAside(), 0);

    // The next ticket goes straight to the new address, and the notice stays until dismissed.
    printNextOrder(3);
    QCOMPARE(jobsIn("BREVALO_TEST_PRINTER_JOBS").size(), 3);
    QCOMPARE(scansOfTheShopSubnet(), 1);
    QVERIFY(m_desk->printError());
    m_desk->dismissPrintError();
    QVERIFY(!m_desk->printError());
}

void PrinterMovedTest::anotherDeviceAtTheOldAddressIsNotAdopted() {
    writePreferences(shopPreferences(*m_shop), printerAtOldAddress(kPrinterHardware));
    // The printer is off; another device took its address and takes raw jobs.
    QVERIFY(place("BREVALO_TEST_PRINTER_NS", "p0", {}));
    QVERIFY(place("BREVALO_TEST_OTHER_NS", "o0", kOldAddress));
    startDesk();
    printNextOrder(1);

    QCOMPARE(jobsIn("BREVALO_TEST_OTHER_JOBS"), QStringList());
    QVERIFY(shownOrder(*m_desk, 1) && !shownOrder(*m_desk, 1)->printed());
    QVERIFY2(m_desk->printError() && m_desk->printError()->contains("another device answers at this address"),
             qPrintable(m_desk->printError().value_or(QString())));
    QCOMPARE(m_desk->printerConfig(), std::optional<PrinterConfig>(printerAtOldAddress(kPrinterHardware)));
    QCOMPARE(PrinterConfigStore::load(), std::optional<PrinterConfig>(printerAtOldAddress(kPrinterHardware)));
    QCOMPARE(scansOfTheShopSubnet(), 1);

    // Tried again within the interval: the ticket still fails, without a second scan.
    refreshNow();
    settle();
    QCOMPARE(scansOfTheShopSubnet(), 1);
    QCOMPARE(jobsIn("BREVALO_TEST_OTHER_JOBS"), QStringList());

    // Switched on again at another address, it is found by the next scan, an interval later.
    QVERIFY(place("BREVALO_TEST_PRINTER_NS", "p0", kNewAddress));
    m_clock->advance(std::chrono::seconds(m_desk->refreshIntervalSeconds()));
    settle();
    QCOMPARE(scansOfTheShopSubnet(), 2);
    QCOMPARE(jobsIn("BREVALO_TEST_PRINTER_JOBS").size(), 1);
    QCOMPARE(jobsIn("BREVALO_TEST_OTHER_JOBS"), QStringList());
    QCOMPARE(m_desk->printerConfig()->address(), kNewAddress);
}

void PrinterMovedTest::announcedPrinterIsFoundByItsName() {
    if (qEnvironmentVariableIsSet("BREVALO_TEST_MDNS_UNAVAILABLE"))
        QSKIP(qPrintable(qEnvironmentVariable("BREVALO_TEST_MDNS_UNAVAILABLE")));
    // Known by its name alone, as a printer behind a router would be.
    const PrinterConfig announced = printerAtOldAddress({}, kAnnouncedName);
    writePreferences(shopPreferences(*m_shop), announced);
    QVERIFY(place("BREVALO_TEST_PRINTER_NS", "p0", kNewAddress));
    QTRY_VERIFY_WITH_TIMEOUT(announcedAt(kNewAddress), kWaitMs);
    startDesk();
    printNextOrder(1);

    QCOMPARE(jobsIn("BREVALO_TEST_PRINTER_JOBS").size(), 1);
    QCOMPARE(m_desk->printerConfig()->address(), kNewAddress);
    QCOMPARE(m_desk->printerConfig()->serviceName(), kAnnouncedName);
    QCOMPARE(PrinterConfigStore::load()->address(), kNewAddress);
    QCOMPARE(m_desk->printError(),
             std::optional<QString>("The printer moved from 10.81.1.50 to 10.81.1.62."));
    QCOMPARE(scansOfTheShopSubnet(), 0);
}

QTEST_MAIN(PrinterMovedTest)
#include "tst_printer_moved.moc"
