/*
 * Checks printer discovery at three levels: pure helpers that turn addresses, names and found
 * devices into candidates; the service against a private CUPS server and a print server that never
 * answers; and the rules for searches and scans that overlap. Data-driven tests pair each `_data`
 * slot with a body that fetches its columns. Searches report through `outcomeOf`, which waits for
 * the result, or `follow`, which records progress while the test polls it. A value that is set but
 * holds an empty inner optional means the search was abandoned. `cleanup` puts the language back
 * after each test, because some tests switch it.
 */
#include "discovered_printer_text.h"
#include "l10n/language.h"
#include "services/printing/discovery/avahi_dns_sd_browser.h"
#include "services/printing/discovery/network_discovery.h"
#include "services/printing/discovery/printer_discovery_service.h"
#include "services/wakeup.h"
#include "support/task_outcome.h"
#include "support_printer/cups_server_process.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

// QTest columns and QFETCH need these types registered as metatypes before the data rows can carry
// them.
Q_DECLARE_METATYPE(brevalo::NetworkPrinterInfo)
Q_DECLARE_METATYPE(brevalo::DiscoveredPrinter)
Q_DECLARE_METATYPE(brevalo::PrinterLanguage)

namespace {

using Device = QMap<QString, QString>;

// An installed-printer list that answers only when told to, so that a newer search can overtake it.
class HeldInstalledList {
public:
    // Each call of the returned source parks a Wakeup in its own coroutine frame and records its
    // address. It hands back `printers` only after `releaseAll`, so several searches can be left
    // pending together.
    PrinterDiscoveryService::InstalledSource source(PrinterDiscoveryService::Candidates printers) {
        return [this, printers]() -> QCoro::Task<PrinterDiscoveryService::Candidates> {
            Wakeup released;
            m_waiting.append(&released);
            co_await released.wait();
            co_return printers;
        };
    }
    // The list is taken before any Wakeup is woken. A wait registered while the others resume is
    // kept for the next release, so the loop never walks a list that changes under it.
    void releaseAll() {
        for (Wakeup* waiting : std::exchange(m_waiting, {}))
            waiting->wake();
    }

private:
    // Addresses of Wakeups that live in suspended coroutine frames. Each one is valid only until
    // it is woken, which is why every release empties the list.
    QList<Wakeup*> m_waiting;
};

// Builds both what the held list returns and what the test expects back from it: a port-9100
// ESC/POS candidate, recommended, with the name also used as its address and an empty fourth
// field.
DiscoveredPrinter installed(const QString& name) {
    return DiscoveredPrinter{name, name, 9100, QString(), PrinterLanguage::escPos, true};
}

} // namespace

class PrinterDiscoveryTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function. `pairedDeviceCandidate` and `installedPrintersFromCups`
    // apply other languages, so this makes each test start in French.
    void cleanup() { Language::apply(QStringLiteral("fr")); }

    void subnetsOfKeepsPrivateIpv4Prefixes_data() {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QStringList>("subnets");
        QTest::newRow("mixed, in order first seen")
            << QStringList{"192.168.1.20", "192.168.1.35", "10.0.5.7", "172.15.0.1", "172.16.4.2", "8.8.8.8",
                           "fe80::1c2b:3aff:fe4d:5e6f"}
            << QStringList{"192.168.1", "10.0.5", "172.16.4"};
        // An address whose first part is not a number gives no subnet, even when its later parts
        // look private.
        QTest::newRow("non-numeric first part") << QStringList{"ten.0.5.7", "x.168.1.2"} << QStringList{};
        // The bounds are inclusive: 172.16 and 172.31 are kept, while 172.15 and 172.32 just
        // outside them are not.
        QTest::newRow("172.16 to 172.31 only")
            << QStringList{"172.16.0.9", "172.31.255.1", "172.32.0.1", "172.15.255.1"}
            << QStringList{"172.16.0", "172.31.255"};
        QTest::newRow("192.168 only") << QStringList{"192.169.1.1", "192.168.0.1"} << QStringList{"192.168.0"};
        // The prefix is always three octets, even for the 10 range, so two 10.20 hosts that differ
        // in their third octet give two subnets.
        QTest::newRow("a 10.x.y.z keeps its own x.y block") << QStringList{"10.20.30.40", "10.20.31.1"}
                                                             << QStringList{"10.20.30", "10.20.31"};
        QTest::newRow("loopback, link-local, public and IPv6 skipped")
            << QStringList{"127.0.0.1", "169.254.3.4", "100.64.0.1", "::1", "::ffff:192.168.1.2"} << QStringList{};
        // Only exactly four dot-separated parts count, so the empty string gives nothing too.
        QTest::newRow("not four parts") << QStringList{"10.0.5", "10.0.5.7.1", ""} << QStringList{};
        QTest::newRow("no address") << QStringList{} << QStringList{};
    }
    void subnetsOfKeepsPrivateIpv4Prefixes() {
        QFETCH(QStringList, addresses);
        QFETCH(QStringList, subnets);
        QCOMPARE(NetworkDiscovery::subnetsOf(addresses), subnets);
    }

    // `guessLanguage` is expected to match "star" or "tsp" as a case-insensitive substring
    // anywhere. "mustard" contains "star", so it gives Star. "TS P100" has a space in the middle
    // and falls back to ESC/POS, as does empty text.
    void guessLanguageLooksForStarOrTsp_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<PrinterLanguage>("language");
        QTest::newRow("TSP in capitals") << "KITCHEN-TSP143" << PrinterLanguage::starGraphic;
        QTest::newRow("Star in a driver name") << "Caisse Star Micronics" << PrinterLanguage::starGraphic;
        QTest::newRow("any case") << "sTaR" << PrinterLanguage::starGraphic;
        QTest::newRow("inside a word") << "mustard-printer" << PrinterLanguage::starGraphic;
        QTest::newRow("Epson") << "EPSON TM-T20III Receipt" << PrinterLanguage::escPos;
        QTest::newRow("ts p apart") << "TS P100" << PrinterLanguage::escPos;
        QTest::newRow("empty") << "" << PrinterLanguage::escPos;
    }
    void guessLanguageLooksForStarOrTsp() {
        QFETCH(QString, text);
        QFETCH(PrinterLanguage, language);
        QCOMPARE(guessLanguage(text), language);
    }

    // The expected name is the announced name if there is one, else the reverse name, else the IP.
    // The subtitle is "ip:port", the language is guessed from the chosen name and a network find
    // is never recommended.
    void networkCandidate_data() {
        QTest::addColumn<NetworkPrinterInfo>("found");
        QTest::addColumn<DiscoveredPrinter>("candidate");
        QTest::newRow("no reverse name")
            << NetworkPrinterInfo{"192.168.1.50", 9100, std::nullopt, std::nullopt}
            << DiscoveredPrinter{"192.168.1.50", "192.168.1.50", 9100, "192.168.1.50:9100", PrinterLanguage::escPos,
                                 false};
        QTest::newRow("reverse name with tsp")
            << NetworkPrinterInfo{"10.0.0.7", 9100, QString("bar-tsp100.lan"), std::nullopt}
            << DiscoveredPrinter{"bar-tsp100.lan", "10.0.0.7", 9100, "10.0.0.7:9100", PrinterLanguage::starGraphic,
                                 false};
        // A port other than 9100 is carried into both the port and the subtitle.
        QTest::newRow("announced on its own port")
            << NetworkPrinterInfo{"10.78.5.40", 9101, std::nullopt, QString("Star TSP654 Terrace")}
            << DiscoveredPrinter{"Star TSP654 Terrace", "10.78.5.40", 9101, "10.78.5.40:9101",
                                 PrinterLanguage::starGraphic, false};
        // The announced name wins over the reverse name, and the language follows it: "Counter"
        // gives ESC/POS even though the reverse name "tsp-host" contains "tsp".
        QTest::newRow("announced name before reverse name")
            << NetworkPrinterInfo{"10.0.0.8", 9100, QString("tsp-host"), QString("Counter")}
            << DiscoveredPrinter{"Counter", "10.0.0.8", 9100, "10.0.0.8:9100", PrinterLanguage::escPos, false};
    }
    void networkCandidate() {
        QFETCH(NetworkPrinterInfo, found);
        QFETCH(DiscoveredPrinter, candidate);
        QCOMPARE(PrinterDiscoveryService::fromNetwork(found), candidate);
    }

    // A paired device with a missing or empty name gets the unnamed label of the current language.
    // Its address fills both the address and the subtitle, its port is always 9100 and the
    // language comes from the name.
    void pairedDeviceCandidate_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Device>("device");
        QTest::addColumn<DiscoveredPrinter>("candidate");
        const DiscoveredPrinter unnamed{"Appareil sans nom", "00:11:22:33:44:55", 9100, "00:11:22:33:44:55",
                                        PrinterLanguage::escPos, false};
        QTest::newRow("no name, fr") << "fr" << Device{{"address", "00:11:22:33:44:55"}} << unnamed;
        QTest::newRow("empty name, es")
            << "es" << Device{{"name", ""}, {"address", "00:11:22:33:44:55"}}
            << DiscoveredPrinter{"Dispositivo sin nombre", "00:11:22:33:44:55", 9100, "00:11:22:33:44:55",
                                 PrinterLanguage::escPos, false};
        QTest::newRow("no name, en")
            << "en" << Device{{"address", "00:11:22:33:44:55"}}
            << DiscoveredPrinter{"Unnamed device", "00:11:22:33:44:55", 9100, "00:11:22:33:44:55",
                                 PrinterLanguage::escPos, false};
        // A device without an address gives empty address and subtitle strings rather than
        // failing.
        QTest::newRow("named Star, no address")
            << "fr" << Device{{"name", "Star mPOP"}}
            << DiscoveredPrinter{"Star mPOP", "", 9100, "", PrinterLanguage::starGraphic, false};
    }
    void pairedDeviceCandidate() {
        QFETCH(QString, language);
        QFETCH(Device, device);
        QFETCH(DiscoveredPrinter, candidate);
        // The language must be applied before the conversion, because the unnamed label is read
        // from the current language.
        Language::apply(language);
        QCOMPARE(PrinterDiscoveryService::fromPairedDevice(device), candidate);
    }

    // The printers of a private CUPS server, as the wizard offers them: receipt printers first,
    // the default first within each group.
    void installedPrintersFromCups() {
        // English makes the default printer's subtitle start with the "Default · " text the test
        // checks.
        Language::apply(QStringLiteral("en"));
        CupsServerProcess cups;
        QVERIFY2(cups.start(), qPrintable(cups.errorString()));
        QTemporaryDir output;
        // A driver queue writing to a file is not a receipt printer, so it is expected last and
        // not recommended.
        QVERIFY2(cups.addDriverQueue(QStringLiteral("Office"), output.filePath(QStringLiteral("office.pcl"))),
                 qPrintable(cups.errorString()));
        QVERIFY2(cups.addRawQueue(QStringLiteral("Bar-TSP143"), 9), qPrintable(cups.errorString()));
        QVERIFY2(cups.addRawQueue(QStringLiteral("Kitchen-TM-T20"), 9), qPrintable(cups.errorString()));
        // Making Kitchen-TM-T20 the default puts it ahead of Bar-TSP143, even though Bar sorts
        // first by name.
        QVERIFY2(cups.setDefault(QStringLiteral("Kitchen-TM-T20")), qPrintable(cups.errorString()));

        // The address lister returns nothing, so only the installed list takes part.
        PrinterDiscoveryService discovery(NetworkDiscovery([] { return QStringList(); }));
        const auto outcome = outcomeOf(discovery.installed());
        // The outer optional is empty on failure and the inner one is empty when the search was
        // abandoned; both must be set here.
        QVERIFY2(outcome.value && *outcome.value, qPrintable(outcome.error.value_or(QString())));
        const PrinterDiscoveryService::Candidates printers = **outcome.value;
        QCOMPARE(printers.size(), 3);
        const QString rawPort = QStringLiteral("socket://127.0.0.1:9");
        QCOMPARE(printers.at(0).name, QStringLiteral("Kitchen-TM-T20"));
        QCOMPARE(printers.at(0).address, QStringLiteral("Kitchen-TM-T20"));
        QVERIFY(printers.at(0).subtitle.startsWith(QStringLiteral("Default · ")));
        QVERIFY(printers.at(0).subtitle.endsWith(rawPort));
        // "TM-T20" contains neither "star" nor "tsp", so it is ESC/POS; "Bar-TSP143" below gives
        // Star.
        QCOMPARE(printers.at(0).language, PrinterLanguage::escPos);
        QVERIFY(printers.at(0).recommended);
        QCOMPARE(printers.at(1).name, QStringLiteral("Bar-TSP143"));
        QCOMPARE(printers.at(1).language, PrinterLanguage::starGraphic);
        QVERIFY(printers.at(1).recommended);
        QVERIFY(!printers.at(1).subtitle.startsWith(QStringLiteral("Default")));
        QCOMPARE(printers.at(2).name, QStringLiteral("Office"));
        QVERIFY(!printers.at(2).recommended);
        QCOMPARE(printers.at(2).language, PrinterLanguage::escPos);
    }

    // A print server that takes the request and never answers holds up the list, not the event
    // loop: the search waits while this thread goes on, and fails once the server is gone.
    void silentPrintServerHoldsUpNoEventLoop() {
        // The server listens on a free local port but never accepts or answers, so the request
        // from the service just hangs.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QByteArray previous = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", QByteArray("127.0.0.1:") + QByteArray::number(server.serverPort()));
        // The guard restores the variable even when a QVERIFY returns early, so later tests reach
        // the usual print server.
        const auto restore = qScopeGuard([&previous] { qputenv("CUPS_SERVER", previous); });

        PrinterDiscoveryService discovery(NetworkDiscovery([] { return QStringList(); }));
        const auto listed = follow(discovery.installed());
        // Both waits poll through the event loop. Seeing the connection arrive while the search is
        // still not done shows the request did not block this thread.
        QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 20000);
        QVERIFY(!listed->done);
        // Closing the listener and deleting the accepted socket drops the connection, which turns
        // the hang into the generic listing error.
        server.close();
        delete server.nextPendingConnection();
        QTRY_VERIFY_WITH_TIMEOUT(listed->done, 60000);
        QCOMPARE(listed->error, Language::texts().winListeImpossible());
    }

    void bluetoothOnDesktopFailsWithAndroidOnlyMessage() {
        PrinterDiscoveryService discovery(NetworkDiscovery([] { return QStringList(); }));
        // On a desktop build the Bluetooth search is expected to end with the Android-only
        // message.
        QCOMPARE(failureOf(discovery.bluetooth()), Language::texts().bluetoothAndroidUniquement());
    }

    // With no addresses there is no private subnet, so the network search ends at once with an
    // empty list and never calls back.
    void noPrivateSubnetEndsAtOnceWithNothing() {
        PrinterDiscoveryService discovery(NetworkDiscovery([] { return QStringList(); }));
        int found = 0;
        const auto outcome = outcomeOf(discovery.network([&](const DiscoveredPrinter&) { ++found; }));
        QVERIFY(!outcome.error);
        QCOMPARE(outcome.value, std::optional(PrinterDiscoveryService::Candidates()));
        QCOMPARE(found, 0);
    }

    // The wizard may start a new search before the old one ends: only the newest one answers.
    void abandonedSearchNeverReachesNewerCaller() {
        HeldInstalledList held;
        PrinterDiscoveryService discovery(NetworkDiscovery([] { return QStringList(); }),
                                          held.source({installed("Old list")}));
        // Both searches are pending on the held list before either is released. The first is
        // superseded by the second, and after release it ends with a set value holding an empty
        // inner optional, while the second gets the list.
        const auto first = follow(discovery.installed());
        const auto second = follow(discovery.installed());
        held.releaseAll();
        QTRY_VERIFY(first->done && second->done);
        QVERIFY(first->value);
        QCOMPARE(*first->value, std::optional<PrinterDiscoveryService::Candidates>());
        QCOMPARE(second->value, std::optional(PrinterDiscoveryService::Candidates{installed("Old list")}));

        // `abandonSearch` with no newer search behind it also ends the pending one with an empty
        // inner optional and no error.
        const auto left = follow(discovery.installed());
        discovery.abandonSearch();
        held.releaseAll();
        QTRY_VERIFY(left->done);
        QVERIFY(!left->error);
        QVERIFY(left->value);
        QCOMPARE(*left->value, std::optional<PrinterDiscoveryService::Candidates>());
    }

    // Scans of one discovery take turns batch by batch. The staff go back and choose the network
    // again twice: the first two scans are abandoned, the second while it waits for its turn. It
    // must pass the turn on when it comes, or the newest scan waits for good on "Searching…".
    void abandonedScanWaitingForItsTurnPassesItOn() {
        const QString subnet = QStringLiteral("127.%1.%2")
                                   .arg(QRandomGenerator::global()->bounded(100, 250))
                                   .arg(QRandomGenerator::global()->bounded(1, 250));
        const NetworkDiscovery discovery([subnet] { return QStringList{subnet}; });
        bool keepFirst = true;
        bool keepSecond = true;
        // The second argument is a keep-going check. Switching both flags off after all three
        // scans have started abandons the first two, one of them while it still waits for its
        // turn.
        const auto first = follow(discovery.scan({}, [&keepFirst] { return keepFirst; }));
        const auto second = follow(discovery.scan({}, [&keepSecond] { return keepSecond; }));
        const auto newest = follow(discovery.scan({}));
        keepFirst = false;
        keepSecond = false;
        // The newest scan must finish without error; it would never end if the abandoned scan kept
        // the turn.
        QTRY_VERIFY_WITH_TIMEOUT(first->done && second->done && newest->done, 30000);
        QVERIFY(!newest->error);
    }

    void noMdnsServiceGivesNoSearch() {
        QTemporaryDir folder;
        // Pointing the system bus at a socket path that does not exist inside a fresh temporary
        // folder means the mDNS browser cannot reach its service, so `start` must return nothing.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + folder.filePath("no-bus").toUtf8());
        QVERIFY(!AvahiDnsSdBrowser().start());
    }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(PrinterDiscoveryTest)
#include "tst_printer_discovery.moc"
