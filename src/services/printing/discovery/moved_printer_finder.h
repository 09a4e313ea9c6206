#pragma once

#include "models/printer_config.h"
#include "services/clock.h"
#include "services/printing/discovery/dns_sd_browser.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <QCoroTask>
#include <QList>
#include <QNetworkAddressEntry>
#include <QString>

namespace brevalo {

// What recognises a network printer once it answers at another address; each empty when unknown.
struct PrinterIdentity {
    // Its Ethernet address, from the neighbour table.
    QString hardwareAddress;
    // The name it announces itself by over DNS-SD.
    QString serviceName;

    bool operator==(const PrinterIdentity&) const = default;
};

// Finds a network printer again after its address changed (a DHCP lease, a router swap): by the
// name it announced over DNS-SD at set-up, and failing that by its Ethernet address among the hosts
// of its /24 that take raw print jobs. A device is taken for the printer only when one of these
// matches; any other device, at the old address or elsewhere, is not the printer.
//
// The scan probes only the printer's own /24, and only when one of the computer's interfaces is on
// that subnet (a printer behind a router has no Ethernet address to match, and its subnet is not
// this computer's to scan); it runs at most once per interval however often it is asked.
class MovedPrinterFinder {
public:
    // How long a DNS-SD search waits for the announcements to be resolved.
    static constexpr std::chrono::milliseconds kAnnouncementWait{3000};

    // Where the finder looks; the program's own by default, tests put theirs in.
    struct Sources {
        // The Ethernet address behind an IPv4 address of the local link, or nothing.
        std::function<std::optional<QString>(const QString&)> hardwareAddressOf;
        // Nothing: no DNS-SD.
        std::shared_ptr<const DnsSdBrowser> announcements;
        // The IPv4 addresses of the computer's interfaces with their prefix lengths.
        std::function<QList<QNetworkAddressEntry>()> interfaceAddresses;

        static Sources system();
    };

    explicit MovedPrinterFinder(std::shared_ptr<Clock> clock, Sources sources = Sources::system());

    // A network printer whose identity was recorded at set-up, so that it can be looked for.
    static bool canFollow(const PrinterConfig& config);

    // The printer that no longer answers at its address, found at another one, with its identity
    // and everything else kept (a name that was its old address becomes the new one); nothing when it is not found, or when it can only be found by a scan
    // and the last scan is less than `interval` old. Never fails. May outlive this object.
    QCoro::Task<std::optional<PrinterConfig>> find(PrinterConfig lost, std::chrono::milliseconds interval);

    // What will recognise the printer at `address`:`port` later, read once it has just taken a job
    // (its neighbour entry then fresh). Only for an IPv4 address other than loopback.
    static QCoro::Task<PrinterIdentity> identify(QString address, int port, Sources sources = Sources::system());

    // The "a.b.c" prefix of the printer's /24 when an interface of the computer is on it, so that
    // probes of the whole /24 stay on that interface's link; nothing otherwise.
    static std::optional<QString> localSubnetOf(const QString& address, const QList<QNetworkAddressEntry>& interfaces);

    // The finder's sources and the time of its last scan, shared with the searches under way.
    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace brevalo
