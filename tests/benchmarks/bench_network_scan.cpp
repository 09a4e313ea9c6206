// The scan of one /24 with two printers, timed beside nmap's scan of the same port on the same
// subnet. Runs only inside the printer network of tests/discovery/with-printer-network (10.77.1.0/24,
// printers at .30 and .200), as scripts/bench starts it; anywhere else it scans nothing and says so.

#include "services/printing/discovery/network_discovery.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <QCoreApplication>
#include <QProcess>

using namespace brevalo;

namespace {

const QString kSubnet = QStringLiteral("10.77.1");
constexpr int kPrinters = 2;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The hosts nmap found with the port open, from its greppable output.
int nmapFinds(const QByteArray& output) {
    int found = 0;
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith("Host:") && line.contains("9100/open"))
            ++found;
    return found;
}

void scanBesideNmap(benchmark::State& state) {
    const NetworkDiscovery discovery([] { return QStringList{kSubnet}; });
    double scanSeconds = 0;
    double nmapSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const QList<NetworkPrinterInfo> printers = QCoro::waitFor(discovery.scan({}));
        scanSeconds += secondsSince(start);

        QProcess nmap;
        start = std::chrono::steady_clock::now();
        nmap.start(QStringLiteral("nmap"), {QStringLiteral("-Pn"), QStringLiteral("-p"), QStringLiteral("9100"),
                                            QStringLiteral("--open"), QStringLiteral("-oG"), QStringLiteral("-"),
                                            kSubnet + QStringLiteral(".0/24")});
        nmap.waitForFinished(120000);
        nmapSeconds += secondsSince(start);

        if (printers.size() != kPrinters || nmapFinds(nmap.readAllStandardOutput()) != kPrinters) {
            state.SkipWithError("the scan or nmap did not find exactly the two printers");
            return;
        }
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["scan_s"] = scanSeconds / runs;
    state.counters["nmap_s"] = nmapSeconds / runs;
    state.counters["scan_to_nmap"] = scanSeconds / nmapSeconds;
}
BENCHMARK(scanBesideNmap)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariable("BREVALO_TEST_NETWORK") != QLatin1String("ready")) {
        const QByteArray why = qgetenv("BREVALO_TEST_NETWORK_UNAVAILABLE");
        std::printf("bench_network_scan: skipped, it scans only inside the printer network of "
                    "with-printer-network%s%s\n", why.isEmpty() ? "" : ": ", why.constData());
        return 0;
    }
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
