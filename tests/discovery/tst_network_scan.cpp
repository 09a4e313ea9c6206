// Runs only inside the printer network that with-printer-network makes of network namespaces (see
// that script for the addresses); anywhere else every test is skipped, so that no scan ever reaches
// the computer's own network.

#include "discovered_printer_text.h"
#include "l10n/language.h"
#include "services/printing/discovery/network_discovery.h"
#include "services/printing/discovery/printer_discovery_service.h"
#include "support/task_outcome.h"

#include <QFile>
#include <QTest>
#include <QTimer>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

using Candidates = PrinterDiscoveryService::Candidates;

// In milliseconds, as QTRY_VERIFY_WITH_TIMEOUT takes it: far beyond any scan, only there to end a stuck one.
constexpr int kScanLimit = 60000;

NetworkDiscovery::SubnetSource subnets(QStringList prefixes) {
    return [prefixes] { return prefixes; };
}

DiscoveredPrinter scanned(const QString& address, const QString& name = {},
                          PrinterLanguage language = PrinterLanguage::escPos) {
    return DiscoveredPrinter{name.isEmpty() ? address : name, address, 9100, address + QStringLiteral(":9100"),
                             language, false};
}

// The shop's link: listeners on .20 (reverse name tsp143-bar.shop.lan), .21, .50 and .130.
const Candidates kShopLink{
    scanned("10.78.1.20", "tsp143-bar.shop.lan", PrinterLanguage::starGraphic),
    scanned("10.78.1.21"),
    scanned("10.78.1.50"),
    scanned("10.78.1.130"),
};

// Counts the turns of the event loop: candidates reported in the same turn came in the same report.
class TurnCounter {
public:
    TurnCounter() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { ++m_turn; });
        m_timer.start(0);
    }
    int turn() const { return m_turn; }

private:
    QTimer m_timer;
    int m_turn = 0;
};

int mostOpenAtOnce() {
    QFile count(qEnvironmentVariable("BREVALO_TEST_FLOOD_COUNT"));
    if (!count.open(QIODevice::ReadOnly))
        return -1;
    return count.readAll().trimmed().toInt();
}

QStringList addressesOf(const Candidates& candidates) {
    QStringList addresses;
    for (const DiscoveredPrinter& candidate : candidates)
        addresses.append(candidate.address);
    return addresses;
}

} // namespace

class NetworkScanTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsSet("BREVALO_TEST_NETWORK_UNAVAILABLE"))
            QSKIP(qPrintable(qEnvironmentVariable("BREVALO_TEST_NETWORK_UNAVAILABLE")));
        if (qEnvironmentVariable("BREVALO_TEST_NETWORK") != QLatin1String("ready"))
            QSKIP("scans only inside the printer network of with-printer-network");
        Language::apply(QStringLiteral("fr"));
    }

    void localSubnetsAreThoseOfTheInterfaces() {
        QCOMPARE(NetworkDiscovery::localSubnets(), (QStringList{"10.78.1", "10.77.1", "10.80.0"}));
    }

    void scanFindsExactlyTheListeningHostsPerBatch() {
        PrinterDiscoveryService discovery(NetworkDiscovery(subnets({"10.78.1"})));
        TurnCounter counter;
        Candidates reported;
        QList<int> turns;
        const auto search = follow(discovery.network([&](const DiscoveredPrinter& printer) {
            reported.append(printer);
            turns.append(counter.turn());
        }));
        QTRY_VERIFY_WITH_TIMEOUT(search->done, kScanLimit);
        QVERIFY2(!search->error, qPrintable(search->error.value_or(QString())));
        QCOMPARE(search->value, std::optional(kShopLink));
        QCOMPARE(reported, kShopLink);
        // .20, .21 and .50 are in the first batch, reported together after it; .130 in the third.
        QCOMPARE(turns.at(1), turns.at(0));
        QCOMPARE(turns.at(2), turns.at(0));
        QVERIFY(turns.at(3) > turns.at(2));
    }

    void atMost64ProbesOpenAtOnce() {
        NetworkDiscovery discovery(subnets({"10.79.1"}));
        const auto scan = follow(discovery.scan({}));
        QTRY_VERIFY_WITH_TIMEOUT(scan->done, kScanLimit);
        QVERIFY(scan->value);
        QStringList expected;
        for (int host = 1; host <= 254; ++host)
            expected.append(QStringLiteral("10.79.1.%1").arg(host));
        QStringList found;
        for (const NetworkPrinterInfo& printer : *scan->value)
            found.append(printer.address);
        QCOMPARE(found, expected);
        if (qEnvironmentVariableIsSet("BREVALO_TEST_FLOOD_UNCOUNTED"))
            QSKIP(qPrintable(qEnvironmentVariable("BREVALO_TEST_FLOOD_UNCOUNTED")));
        const int most = mostOpenAtOnce();
        qInfo() << "Most probes open at once, counted at the listening end:" << most;
        QVERIFY2(most > 0 && most <= 64, qPrintable(QString::number(most)));
    }

    void abandonedSearchNeverReachesNewerCaller() {
        PrinterDiscoveryService discovery(NetworkDiscovery(subnets({"10.79.1"})));
        std::shared_ptr<Outcome<std::optional<Candidates>>> newer;
        int olderReports = 0;
        int newerReports = 0;
        const auto older = follow(discovery.network([&](const DiscoveredPrinter&) {
            ++olderReports;
            // The user searches again while the first batch's printers arrive.
            if (!newer)
                newer = follow(discovery.network([&](const DiscoveredPrinter&) { ++newerReports; }));
        }));
        QTRY_VERIFY_WITH_TIMEOUT(older->done && newer && newer->done, kScanLimit);
        QCOMPARE(olderReports, 1);
        QVERIFY(!older->error);
        QVERIFY(older->value);
        QCOMPARE(*older->value, std::optional<Candidates>());
        QVERIFY(newer->value && *newer->value);
        QCOMPARE((*newer->value)->size(), 254);
        QCOMPARE(newerReports, 254);
    }

    // A search started while an abandoned one's batch is still being probed waits for that batch.
    void newSearchWaitsForAbandonedBatch() {
        if (qEnvironmentVariableIsSet("BREVALO_TEST_FLOOD_UNCOUNTED"))
            QSKIP(qPrintable(qEnvironmentVariable("BREVALO_TEST_FLOOD_UNCOUNTED")));
        PrinterDiscoveryService discovery(NetworkDiscovery(subnets({"10.79.1"})));
        int olderReports = 0;
        const auto older = follow(discovery.network([&](const DiscoveredPrinter&) { ++olderReports; }));
        const auto newer = follow(discovery.network({}));
        QTRY_VERIFY_WITH_TIMEOUT(older->done && newer->done, kScanLimit);
        QCOMPARE(olderReports, 0);
        QVERIFY(older->value);
        QCOMPARE(*older->value, std::optional<Candidates>());
        QVERIFY(newer->value && *newer->value);
        QCOMPARE((*newer->value)->size(), 254);
        const int most = mostOpenAtOnce();
        QVERIFY2(most > 0 && most <= 64, qPrintable(QString::number(most)));
    }

    void announcedPrintersJoinTheScanOnce() {
        if (qEnvironmentVariableIsSet("BREVALO_TEST_MDNS_UNAVAILABLE"))
            QSKIP(qPrintable(qEnvironmentVariable("BREVALO_TEST_MDNS_UNAVAILABLE")));
        PrinterDiscoveryService discovery(NetworkDiscovery(subnets({"10.78.1"}), systemDnsSdBrowser()));
        Candidates reported;
        const auto search =
            follow(discovery.network([&](const DiscoveredPrinter& printer) { reported.append(printer); }));
        QTRY_VERIFY_WITH_TIMEOUT(search->done, kScanLimit);
        QVERIFY2(search->value && *search->value, qPrintable(search->error.value_or(QString())));
        const Candidates found = **search->value;
        QCOMPARE(reported, found);

        // On another /24 of the same link, out of the scan's reach: found by its announcement alone.
        const DiscoveredPrinter terrace{"Star TSP654 Terrace", "10.78.5.40", 9101, "10.78.5.40:9101",
                                        PrinterLanguage::starGraphic, false};
        QCOMPARE(found.count(terrace), 1);
        // Scanned and announced: once, with its announced name, in its place among the scanned ones.
        Candidates expected = kShopLink;
        expected[2].name = QStringLiteral("Counter printer");
        Candidates scannedOnes = found;
        scannedOnes.removeAll(terrace);
        QCOMPARE(scannedOnes, expected);
        QCOMPARE(addressesOf(found).removeDuplicates(), 0);
    }
};

QTEST_GUILESS_MAIN(NetworkScanTest)
#include "tst_network_scan.moc"
