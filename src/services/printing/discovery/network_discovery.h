#pragma once

#include "services/printing/discovery/dns_sd_browser.h"
#include "services/printing/discovery/network_printer_info.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

namespace brevalo {

class BatchTurns;

// Finds printers on the local networks: every host of the private IPv4 /24 subnets the computer
// belongs to that accepts a TCP connection on the raw printing port, and, when a DNS-SD browser is
// given, the printers that announce raw printing, wherever they are on the link.
class NetworkDiscovery {
public:
    static constexpr int kPort = 9100;
    static constexpr std::chrono::milliseconds kTimeout{400};
    static constexpr std::chrono::milliseconds kNameLookupTimeout{1000};
    static constexpr int kBatchSize = 64;
    static constexpr int kHostsPerSubnet = 254;
    // How long the end of a scan waits for announcements still being resolved.
    static constexpr std::chrono::milliseconds kAnnouncementWait{1000};

    // The subnet prefixes to scan ("192.168.1"), in scan order.
    using SubnetSource = std::function<QStringList()>;
    using Found = std::function<void(const NetworkPrinterInfo&)>;
    // Asked before each batch: false ends the scan there.
    using KeepGoing = std::function<bool()>;

    explicit NetworkDiscovery(SubnetSource subnets = &localSubnets,
                              std::shared_ptr<const DnsSdBrowser> announcements = nullptr);

    // Probes the subnets in batches of kBatchSize addresses, one batch after the other (also across
    // the scans of this object and its copies, so that no more than kBatchSize probes are ever open
    // together, even when a new search starts while an abandoned one still probes), and reports
    // each batch's printers through `found` once the whole batch has ended, in subnet then host
    // order; announced printers join the report of the batch in which they are known, without
    // repeating an address. The list holds everything reported.
    QCoro::Task<QList<NetworkPrinterInfo>> scan(Found found, KeepGoing keepGoing = {}) const;

    // The private subnets of the computer's network interfaces.
    static QStringList localSubnets();
    // The "a.b.c" prefixes of the private IPv4 addresses among `addresses`, without repetition, in
    // the order first seen.
    static QStringList subnetsOf(const QStringList& addresses);
    // The address with its reverse name when it accepts a connection on kPort within kTimeout;
    // nothing otherwise. Never fails.
    static QCoro::Task<std::optional<NetworkPrinterInfo>> probe(QString address);

private:
    SubnetSource m_subnets;
    std::shared_ptr<const DnsSdBrowser> m_announcements;
    std::shared_ptr<BatchTurns> m_turns;
};

} // namespace brevalo
