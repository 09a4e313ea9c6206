// What the print ledger's file costs a printed ticket: the job started, the ticket out with its mark
// pending, the mark taken by the shop (three commits, each on the disk before the desk goes on), and
// reading a busy day's ledger back at start-up. The file lives in the build folder, on the disk the
// desk's data folder would be on, not in a memory file system.

#include "models/brevalo_order.h"
#include "services/clock.h"
#include "services/print_ledger.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace brevalo;

namespace {

constexpr int kCommitsPerTicket = 3;
constexpr int kBusyDay = 1000;

BrevaloOrder order(qint64 id) {
    return BrevaloOrder::fromJson(QJsonObject{
        {"id", id}, {"id_order", 20000 + id}, {"order_date", "2026-03-07 10:00:00"}, {"printed", 0}});
}

QTemporaryDir ledgerFolder() {
    return QTemporaryDir(QDir::current().filePath(QStringLiteral("bench-ledger-XXXXXX")));
}

void ticketRecorded(benchmark::State& state) {
    QTemporaryDir folder = ledgerFolder();
    PrintLedger ledger(Clock::system());
    ledger.open(folder.filePath(QStringLiteral("print-ledger.sqlite")));
    if (ledger.problem()) {
        state.SkipWithError("ledger file not usable");
        return;
    }
    qint64 id = 0;
    for (auto _ : state) {
        const BrevaloOrder printed = order(++id);
        ledger.recordStarted(printed);
        ledger.recordPrinted(printed);
        ledger.markSent(printed.id());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["commits_per_ticket"] = kCommitsPerTicket;
}
BENCHMARK(ticketRecorded)->Unit(benchmark::kMillisecond)->UseRealTime();

void busyDayReadAtStartUp(benchmark::State& state) {
    QTemporaryDir folder = ledgerFolder();
    const QString file = folder.filePath(QStringLiteral("print-ledger.sqlite"));
    {
        PrintLedger ledger(Clock::system());
        ledger.open(file);
        for (qint64 id = 1; id <= kBusyDay; ++id) {
            ledger.recordStarted(order(id));
            ledger.recordPrinted(order(id));
        }
    }
    for (auto _ : state) {
        PrintLedger ledger(Clock::system());
        ledger.open(file);
        benchmark::DoNotOptimize(ledger.pendingMarks().size());
    }
}
BENCHMARK(busyDayReadAtStartUp)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
