#pragma once

#include "services/printing/bluetooth_spp_service.h"
#include "services/printing/discovery/discovered_printer.h"
#include "services/printing/discovery/network_discovery.h"

#include <functional>
#include <memory>
#include <optional>
#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>

namespace brevalo {

// Finds candidate printers for each kind of connection: the printers installed on the computer, the
// printers on the local networks and the paired Bluetooth devices.
//
// One search is current at a time: starting a search, abandonSearch() or destroying the service
// abandons the running one, whose candidates then never reach the caller (its found callback is no
// longer called and its result is nothing). An abandoned network scan stops before its next batch,
// and a new one waits for the batch still being probed.
class PrinterDiscoveryService {
public:
    using Candidates = QList<DiscoveredPrinter>;
    // The installed printers as candidates, in their ranked order.
    using InstalledSource = std::function<QCoro::Task<Candidates>()>;
    using Found = std::function<void(const DiscoveredPrinter&)>;

    explicit PrinterDiscoveryService(NetworkDiscovery networkDiscovery = NetworkDiscovery(&NetworkDiscovery::localSubnets,
                                                                                       systemDnsSdBrowser()),
                                     InstalledSource installed = {});
    ~PrinterDiscoveryService();
    PrinterDiscoveryService(const PrinterDiscoveryService&) = delete;
    PrinterDiscoveryService& operator=(const PrinterDiscoveryService&) = delete;

    // Each gives the candidates, or nothing when the search was abandoned meanwhile. Failures of
    // the installed list and of the Bluetooth channel reach the caller unchanged.
    QCoro::Task<std::optional<Candidates>> installed();
    // `found` receives each candidate as soon as its batch has been probed.
    QCoro::Task<std::optional<Candidates>> network(Found found);
    QCoro::Task<std::optional<Candidates>> bluetooth();
    QCoro::Task<> openBluetoothSettings() const;

    void abandonSearch();

    static DiscoveredPrinter fromNetwork(const NetworkPrinterInfo& printer);
    static DiscoveredPrinter fromPairedDevice(const QMap<QString, QString>& device);

private:
    // The number of the current search, shared with the running searches that may outlive the service.
    using Generation = std::shared_ptr<quint64>;

    Generation m_generation = std::make_shared<quint64>(0);
    BluetoothSppService m_bluetooth;
    NetworkDiscovery m_networkDiscovery;
    InstalledSource m_installed;
};

} // namespace brevalo
