/*
 * Runs the three printer searches behind one shared generation counter: each public search first
 * raises the counter, then hands the new number to a free coroutine that checks it after every
 * wait and gives nothing once a newer search or the destructor has moved the counter on. The
 * helpers take the counter as a shared_ptr and their inputs by value, so they can finish after the
 * service is gone. The from* functions turn each source's record into the common candidate type.
 */
#include "services/printing/discovery/printer_discovery_service.h"

#include "l10n/language.h"
#include "services/printing/off_thread.h"

#include <functional>
#include <memory>
#include <utility>

namespace brevalo {
namespace {

using Candidates = PrinterDiscoveryService::Candidates;

// Whether the search numbered `mine` is still the current one.
bool isCurrent(const std::shared_ptr<quint64>& generation, quint64 mine) {
    // Example: the counter stands at 4 when network() starts, so that search holds 4; a later
    // installed() raises it to 5 and the network search's checks turn false.
    return *generation == mine;
}

QCoro::Task<std::optional<Candidates>> installedSearch(PrinterDiscoveryService::InstalledSource source,
                                                       std::shared_ptr<quint64> generation, quint64 mine) {
    // Without a source the result is an empty list, still subject to the currency check; an
    // exception from the source leaves the coroutine unchanged.
    Candidates printers;
    if (source)
        printers = co_await source();
    if (!isCurrent(generation, mine))
        co_return std::nullopt;
    co_return printers;
}

QCoro::Task<std::optional<Candidates>> networkSearch(NetworkDiscovery discovery,
                                                     PrinterDiscoveryService::Found found,
                                                     std::shared_ptr<quint64> generation, quint64 mine) {
    // Also passed as the scan's KeepGoing, so an abandoned search stops before its next batch
    // rather than after the whole scan.
    const auto current = [generation, mine] { return isCurrent(generation, mine); };
    // Named first: GCC 12 destroys temporaries of a co_await expression twice.
    NetworkDiscovery::Found report = [found, current](const NetworkPrinterInfo& printer) {
        // Printers from a batch that ends after abandonment are dropped here, not reported.
        if (found && current())
            found(PrinterDiscoveryService::fromNetwork(printer));
    };
    QCoro::Task<QList<NetworkPrinterInfo>> scan = discovery.scan(std::move(report), current);
    const QList<NetworkPrinterInfo> printers = co_await std::move(scan);
    // Checked again because the last batch may end after abandonment; the full list repeats what
    // `found` already received.
    if (!current())
        co_return std::nullopt;
    Candidates candidates;
    for (const NetworkPrinterInfo& printer : printers)
        candidates.append(PrinterDiscoveryService::fromNetwork(printer));
    co_return candidates;
}

QCoro::Task<std::optional<Candidates>> bluetoothSearch(BluetoothSppService bluetooth,
                                                       std::shared_ptr<quint64> generation, quint64 mine) {
    const QList<QMap<QString, QString>> devices = co_await bluetooth.getPairedDevices();
    if (!isCurrent(generation, mine))
        co_return std::nullopt;
    Candidates candidates;
    for (const auto& device : devices)
        candidates.append(PrinterDiscoveryService::fromPairedDevice(device));
    co_return candidates;
}

} // namespace

PrinterDiscoveryService::PrinterDiscoveryService(NetworkDiscovery networkDiscovery, InstalledSource installed)
    : m_networkDiscovery(std::move(networkDiscovery))
    , m_installed(std::move(installed)) {}

PrinterDiscoveryService::~PrinterDiscoveryService() {
    abandonSearch();
}

void PrinterDiscoveryService::abandonSearch() {
    // Only the counter changes; running searches notice at their next check.
    ++*m_generation;
}

QCoro::Task<Candidates> PrinterDiscoveryService::systemInstalledPrinters() {
    // The system's list is a blocking call, long when the print server is another computer.
    auto printers = std::make_shared<QList<InstalledPrinterEntry>>();
    // The shared list lets the lambda write its result into memory that this coroutine reads after
    // offThread completes.
    std::function<void()> list = [printers] { *printers = InstalledPrinters::list(); };
    co_await offThread(std::move(list));
    Candidates candidates;
    for (const InstalledPrinterEntry& printer : std::as_const(*printers))
        candidates.append(fromInstalled(printer));
    co_return candidates;
}

QCoro::Task<std::optional<Candidates>> PrinterDiscoveryService::installed() {
    abandonSearch();
    return installedSearch(m_installed, m_generation, *m_generation);
}

QCoro::Task<std::optional<Candidates>> PrinterDiscoveryService::network(Found found) {
    abandonSearch();
    return networkSearch(m_networkDiscovery, std::move(found), m_generation, *m_generation);
}

QCoro::Task<std::optional<Candidates>> PrinterDiscoveryService::bluetooth() {
    abandonSearch();
    return bluetoothSearch(m_bluetooth, m_generation, *m_generation);
}

QCoro::Task<> PrinterDiscoveryService::openBluetoothSettings() const {
    return m_bluetooth.openBluetoothSettings();
}

DiscoveredPrinter PrinterDiscoveryService::fromInstalled(const InstalledPrinterEntry& printer) {
    return DiscoveredPrinter{
        printer.name,
        printer.name,
        PrinterConfig::kDefaultPort,
        printer.subtitle,
        guessLanguage(printer.name + u' ' + printer.driverName),
        printer.looksLikeReceiptPrinter,
    };
}

DiscoveredPrinter PrinterDiscoveryService::fromNetwork(const NetworkPrinterInfo& printer) {
    // An announced name wins over the reverse name, which wins over the bare address; the language
    // guess sees only a name, never the address.
    const QString name = printer.announcedName.value_or(printer.hostName.value_or(printer.address));
    return DiscoveredPrinter{
        name,
        printer.address,
        printer.port,
        printer.address + u':' + QString::number(printer.port),
        guessLanguage(printer.announcedName.value_or(printer.hostName.value_or(QString()))),
        false,
    };
}

DiscoveredPrinter PrinterDiscoveryService::fromPairedDevice(const QMap<QString, QString>& device) {
    // QMap::value gives an empty string for a missing key, so a device without a name falls back
    // to the translated placeholder.
    const QString name = device.value(QStringLiteral("name"));
    const QString address = device.value(QStringLiteral("address"));
    return DiscoveredPrinter{
        name.isEmpty() ? Language::texts().appareilSansNom() : name,
        address,
        PrinterConfig::kDefaultPort,
        address,
        guessLanguage(name),
        false,
    };
}

} // namespace brevalo
