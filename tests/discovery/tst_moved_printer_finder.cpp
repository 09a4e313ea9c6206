// What recognises a network printer after its address changed, without a network: the neighbour
// table's text, which subnet may be scanned, the search by announced name with a stand-in for the
// mDNS service, and what the printer wizard records. The scan itself runs only in
// tst_printer_moved, inside namespaces.

#include "services/printer_wizard.h"
#include "services/printing/discovery/moved_printer_finder.h"
#include "services/printing/transports/neighbour_table.h"
#include "support/manual_clock.h"

#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

// QTest::addColumn and QFETCH need std::optional<QString> registered as a metatype. Without this
// line, the data columns of the neighbour-table and subnet tests would not compile.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Text in the column layout of Linux's ARP table, with a header line and one entry per line. Its
// three entries match the rows of neighbourTableGivesCompleteEntriesOnly_data: the entry for .8 is
// written in upper case, the entry for .9 is expected to give nothing, and the entry for .80 is
// expected to be found.
const QByteArray kTable = "IP address       HW type     Flags       HW address            Mask     Device\n"
                          "10.0.0.8         0x1         0x2         02:00:0A:51:01:32     *        eth0\n"
                          "10.0.0.9         0x1         0x0         00:00:00:00:00:00     *        eth0\n"
                          "10.0.0.80        0x1         0x6         02:00:0a:51:01:50     *        eth0\n";

// An mDNS service whose every search finds the same announcements at once.
class FixedAnnouncements final : public DnsSdBrowser {
public:
    explicit FixedAnnouncements(QList<NetworkPrinterInfo> printers)
        : m_printers(std::move(printers)) {}

    // Each search gets a new Browse holding its own copy of the list, so every search sees every
    // announcement again.
    std::unique_ptr<DnsSdBrowse> start() const override { return std::make_unique<Browse>(m_printers); }

private:
    class Browse final : public DnsSdBrowse {
    public:
        explicit Browse(QList<NetworkPrinterInfo> printers)
            : m_printers(std::move(printers)) {}
        // std::exchange empties the list. A second call on the same browse therefore returns
        // nothing, and each announcement arrives once per search.
        QList<NetworkPrinterInfo> takeArrived() override { return std::exchange(m_printers, {}); }
        // Returns at once whatever wait is asked, because everything has already arrived.
        QCoro::Task<> settled(std::chrono::milliseconds) override { co_return; }

    private:
        QList<NetworkPrinterInfo> m_printers;
    };

    QList<NetworkPrinterInfo> m_printers;
};

QNetworkAddressEntry interfaceAddress(const QString& address, int prefixLength) {
    QNetworkAddressEntry entry;
    entry.setIp(QHostAddress(address));
    entry.setPrefixLength(prefixLength);
    return entry;
}

// Only the address, hardware address and service name vary between the tests. Passing {} for
// either identity leaves it unset.
PrinterConfig networkPrinter(const QString& address, const QString& hardwareAddress,
                             const QString& serviceName) {
    return PrinterConfig(PrinterConnection::network, QStringLiteral("Bar"), address, 9100,
                         PrinterLanguage::escPos, 58, InstalledPrintMode::raw, hardwareAddress, serviceName);
}

// Sources whose neighbour table counts the questions asked, so that a test sees whether a scan
// would have run; the computer is on 10.0.0.0/24 only.
MovedPrinterFinder::Sources standIns(QList<NetworkPrinterInfo> announced, std::shared_ptr<int> tableReads) {
    // Aggregate initialisation is positional: the neighbour lookup comes first, then the mDNS
    // browser, then the interface list.
    return MovedPrinterFinder::Sources{
        [tableReads](const QString&) -> std::optional<QString> {
            // Each call counts as one question to the neighbour table. A count still at 0 after a
            // search shows that no scan was tried.
            ++*tableReads;
            // The answer is always "unknown", so only the counter shows whether the table was
            // asked.
            return std::nullopt;
        },
        std::make_shared<FixedAnnouncements>(std::move(announced)),
        [] { return QList<QNetworkAddressEntry>{interfaceAddress(QStringLiteral("10.0.0.2"), 24)}; },
    };
}

} // namespace

class MovedPrinterFinderTest : public QObject {
    Q_OBJECT

private slots:
    void neighbourTableGivesCompleteEntriesOnly_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<std::optional<QString>>("hardwareAddress");
        // The table holds this address in upper case. The expected lower-case value means the
        // lookup normalises case.
        QTest::newRow("complete, in lower case") << "10.0.0.8" << std::optional<QString>("02:00:0a:51:01:32");
        QTest::newRow("still being resolved") << "10.0.0.9" << std::optional<QString>();
        QTest::newRow("complete and permanent") << "10.0.0.80" << std::optional<QString>("02:00:0a:51:01:50");
        // "10.0.0." is a prefix of every address in the table. Expecting nothing shows that the
        // whole address field must match, not its start.
        QTest::newRow("a prefix of another entry") << "10.0.0." << std::optional<QString>();
        QTest::newRow("not in the table") << "10.0.0.7" << std::optional<QString>();
    }
    void neighbourTableGivesCompleteEntriesOnly() {
        QFETCH(QString, address);
        QFETCH(std::optional<QString>, hardwareAddress);
        // The table text is passed in directly, so this runs without a network.
        QCOMPARE(NeighbourTable::hardwareAddressIn(kTable, address), hardwareAddress);
    }

    // A printer's /24 may be scanned only when one interface's network contains that entire /24.
    // The answer is its first three octets.
    void onlyAnInterfaceOnThePrintersSlash24MayScanIt_data() {
        QTest::addColumn<QString>("printer");
        // "address/prefix length" of each interface address.
        QTest::addColumn<QStringList>("interfaces");
        QTest::addColumn<std::optional<QString>>("subnet");
        QTest::newRow("same /24") << "192.168.1.50" << QStringList{"10.0.0.2/24", "192.168.1.10/24"}
                                  << std::optional<QString>("192.168.1");
        QTest::newRow("inside a /16")
            << "192.168.7.50" << QStringList{"192.168.1.10/16"} << std::optional<QString>("192.168.7");
        // A /25 from .10 covers only .0 to .127. The other half of the /24 would be reached
        // through a router, so nothing is allowed even though .50 is inside.
        QTest::newRow("half of the /24 behind a router")
            << "192.168.1.50" << QStringList{"192.168.1.10/25"} << std::optional<QString>();
        QTest::newRow("another subnet, behind a router")
            << "192.168.2.50" << QStringList{"192.168.1.10/24"} << std::optional<QString>();
        QTest::newRow("loopback") << "127.0.0.1" << QStringList{"127.0.0.1/8"} << std::optional<QString>();
        QTest::newRow("host name") << "printer.lan" << QStringList{"192.168.1.10/24"}
                                   << std::optional<QString>();
    }
    void onlyAnInterfaceOnThePrintersSlash24MayScanIt() {
        QFETCH(QString, printer);
        QFETCH(QStringList, interfaces);
        QFETCH(std::optional<QString>, subnet);
        QList<QNetworkAddressEntry> entries;
        for (const QString& entry : interfaces)
            entries.append(interfaceAddress(entry.section(u'/', 0, 0), entry.section(u'/', 1).toInt()));
        QCOMPARE(MovedPrinterFinder::localSubnetOf(printer, entries), subnet);
    }

    void announcedPrinterIsFoundByItsNameOnly() {
        const auto reads = std::make_shared<int>(0);
        MovedPrinterFinder finder(std::make_shared<ManualClock>(QDateTime::currentDateTime()),
                                  standIns({{"10.0.0.30", 9100, std::nullopt, QString("Kitchen")},
                                            {"10.0.0.40", 9101, std::nullopt, QString("Bar")}},
                                           reads));
        // waitFor drives the coroutine to its end here. 30s is the time limit handed to find.
        const std::optional<PrinterConfig> found =
            QCoro::waitFor(finder.find(networkPrinter("10.0.0.8", {}, "Bar"), 30s));
        QVERIFY(found);
        // copyWith replaces only the address and port. The service name stays "Bar" and the
        // hardware address stays unset.
        QCOMPARE(*found,
                 networkPrinter("10.0.0.8", {}, "Bar").copyWith({.address = "10.0.0.40", .port = 9101}));

        // Another name, or the same name still at the lost address: not found, and without a
        // hardware address nothing is scanned.
        QVERIFY(!QCoro::waitFor(finder.find(networkPrinter("10.0.0.8", {}, "Terrace"), 30s)));
        // The only "Bar" announcement is at the address and port the configuration already holds,
        // so it gives nothing new.
        QVERIFY(!QCoro::waitFor(
            finder.find(networkPrinter("10.0.0.40", {}, "Bar").copyWith({.port = 9101}), 30s)));
        QCOMPARE(*reads, 0);
    }

    void printerOffTheComputersSubnetsIsNeverScanned() {
        const auto reads = std::make_shared<int>(0);
        MovedPrinterFinder finder(std::make_shared<ManualClock>(QDateTime::currentDateTime()),
                                  standIns({}, reads));
        QVERIFY(!QCoro::waitFor(finder.find(networkPrinter("192.168.1.50", "02:00:0a:51:01:32", {}), 30s)));
        QCOMPARE(*reads, 0);
    }

    // A printer can be followed when it is on the network and has a hardware address or a service
    // name.
    void canFollowNetworkPrintersWithAnIdentity() {
        QVERIFY(MovedPrinterFinder::canFollow(networkPrinter("10.0.0.8", "02:00:0a:51:01:32", {})));
        QVERIFY(MovedPrinterFinder::canFollow(networkPrinter("10.0.0.8", {}, "Bar")));
        QVERIFY(!MovedPrinterFinder::canFollow(networkPrinter("10.0.0.8", {}, {})));
        // Refused even with a hardware address set, because the connection is Bluetooth.
        QVERIFY(!MovedPrinterFinder::canFollow(
            PrinterConfig(PrinterConnection::bluetooth, "TSP", "00:11:62:00:00:01", 9100,
                          PrinterLanguage::starGraphic, 80, InstalledPrintMode::raw, "00:11:62:00:00:01")));
    }

    // Identities reach the wizard tagged with the number of the test run they belong to.
    void wizardRecordsTheIdentityOfTheTestedPrinterOnly() {
        const PrinterIdentity identity{QStringLiteral("02:00:0a:51:01:32"), QStringLiteral("Bar")};
        PrinterWizard wizard;
        QVERIFY(wizard.chooseConnection(PrinterConnection::network));
        wizard.selectDevice(
            DiscoveredPrinter{"Bar", "10.0.0.8", 9100, "10.0.0.8:9100", PrinterLanguage::escPos, false});
        const std::optional<PrinterWizard::TestRun> first = wizard.startTest();
        QVERIFY(first);
        QVERIFY(wizard.testEnded(first->number, std::nullopt));
        // Two partial identities for the same run, hardware address first and then service name.
        // The checks below show that both are kept and that neither blanks the other.
        QVERIFY(wizard.identified(first->number, {identity.hardwareAddress, {}}));
        QVERIFY(wizard.identified(first->number, {{}, identity.serviceName}));
        QCOMPARE(wizard.accept()->hardwareAddress(), identity.hardwareAddress);
        QCOMPARE(wizard.accept()->serviceName(), identity.serviceName);

        // Another printer chosen before the first one's identity came: it is not given that identity.
        const std::optional<PrinterWizard::TestRun> second = wizard.startTest();
        QVERIFY(second);
        // Going back to the device step and picking Kitchen happens while the second run's
        // identity is still pending.
        wizard.goTo(PrinterWizard::Step::device);
        wizard.selectDevice(
            DiscoveredPrinter{"Kitchen", "10.0.0.9", 9100, "10.0.0.9:9100", PrinterLanguage::escPos, false});
        // Refused because the chosen device changed after this run started.
        QVERIFY(!wizard.identified(second->number, identity));
        // The first run is no longer the latest, so its identity is refused too.
        QVERIFY(!wizard.identified(first->number, identity));
        // The draft for Kitchen carries no identity from either run.
        QCOMPARE(wizard.draft()->hardwareAddress(), QString());
        QCOMPARE(wizard.draft()->serviceName(), QString());
    }
};

// The class is declared in this .cpp, so including the generated .moc supplies its Q_OBJECT
// meta-object.
QTEST_GUILESS_MAIN(MovedPrinterFinderTest)
#include "tst_moved_printer_finder.moc"
