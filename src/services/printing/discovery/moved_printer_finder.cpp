/*
 * Finds a network printer again after it stops answering at its configured address, and records at
 * set-up what will recognise it later. A search first looks for the printer's DNS-SD name among
 * current announcements. If that fails, it scans the printer's /24 and compares neighbour-table
 * Ethernet addresses. The finder and its running searches share one State, so a search keeps the
 * clock, the sources and the last scan time alive after the finder is gone. That shared scan time
 * limits how often any search may scan.
 */
#include "services/printing/discovery/moved_printer_finder.h"

#include "services/printing/discovery/network_discovery.h"
#include "services/printing/printing_log.h"
#include "services/printing/transports/neighbour_table.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <utility>

namespace brevalo {

// lastScanAt is set when a scan starts rather than when it ends, so a second search asked for
// during a running scan is refused too.
struct MovedPrinterFinder::State {
    std::shared_ptr<Clock> clock;
    Sources sources;
    // On the clock's steady time.
    std::optional<std::chrono::milliseconds> lastScanAt;
};

namespace {

// With 24 bits, the subnet is written as its first three parts, such as "192.168.1".
constexpr int kSubnetBits = 24;

QString where(const QString& address, int port) {
    return QStringLiteral("%1:%2").arg(address).arg(port);
}

QString where(const PrinterConfig& config) {
    return where(config.address(), config.port());
}

// An IPv4 address other than loopback, written as one.
std::optional<QHostAddress> ipv4Literal(const QString& text) {
    // Text that is not an address literal, such as a host name, yields a null address of unknown
    // protocol and is refused here.
    const QHostAddress address(text);
    if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback())
        return std::nullopt;
    return address;
}

// The printers announcing themselves now, once the mDNS service has told them all or `wait` is
// over; none without an mDNS service.
QCoro::Task<QList<NetworkPrinterInfo>> announcedNow(std::shared_ptr<const DnsSdBrowser> announcements,
                                                    std::chrono::milliseconds wait) {
    // The search ends when the browse is destroyed on leaving this coroutine.
    const std::unique_ptr<DnsSdBrowse> browse = announcements ? announcements->start() : nullptr;
    if (!browse)
        co_return QList<NetworkPrinterInfo>();
    co_await browse->settled(wait);
    co_return browse->takeArrived();
}

// The printer announcing `serviceName`, wherever it answers now.
QCoro::Task<std::optional<NetworkPrinterInfo>> announcedAs(std::shared_ptr<const DnsSdBrowser> announcements,
                                                           QString serviceName) {
    // The first announcement with that name wins. An announcement without a name never equals
    // serviceName.
    QCoro::Task<QList<NetworkPrinterInfo>> browse =
        announcedNow(std::move(announcements), MovedPrinterFinder::kAnnouncementWait);
    const QList<NetworkPrinterInfo> announced = co_await std::move(browse);
    for (const NetworkPrinterInfo& printer : announced) {
        if (printer.announcedName == serviceName)
            co_return printer;
    }
    co_return std::nullopt;
}

// The host of the /24 `subnet`, other than `oldAddress`, whose Ethernet address is the printer's,
// once a scan has made every host there that takes raw jobs resolve its address.
QCoro::Task<std::optional<QString>> scannedWith(MovedPrinterFinder::Sources sources, QString subnet,
                                                QString oldAddress, int port, QString hardwareAddress) {
    // The scan covers only this one subnet and is given no callback for printers as they are
    // found.
    const NetworkDiscovery discovery([subnet] { return QStringList{subnet}; });
    QCoro::Task<QList<NetworkPrinterInfo>> scan = discovery.scan({});
    const QList<NetworkPrinterInfo> answering = co_await std::move(scan);
    QStringList candidates;
    // When the printer uses the probed port, only hosts that accepted the probe connection are
    // candidates. Otherwise every host number of the /24 is tried.
    if (port == NetworkDiscovery::kPort) {
        for (const NetworkPrinterInfo& printer : answering)
            candidates.append(printer.address);
    } else {
        // The scan probes the usual port only; its probes still resolved every host of the /24
        // that is there, so the table knows the printer if it is on the link.
        for (int host = 1; host <= NetworkDiscovery::kHostsPerSubnet; ++host)
            candidates.append(subnet + u'.' + QString::number(host));
    }
    for (const QString& candidate : std::as_const(candidates)) {
        // The old address is skipped, so a printer found only where it was lost is not reported as
        // moved. A host with no neighbour entry never matches, and the first match in candidate
        // order wins.
        if (candidate != oldAddress && sources.hardwareAddressOf(candidate) == hardwareAddress)
            co_return candidate;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<PrinterConfig>> search(std::shared_ptr<MovedPrinterFinder::State> state,
                                                 PrinterConfig lost, std::chrono::milliseconds interval) {
    const QString lostAt = where(lost);
    const auto movedTo = [&lost](const QString& address, int port) {
        // A printer the wizard found without a name of its own is shown by its address.
        const std::optional<QString> name =
            lost.name() == lost.address() ? std::optional<QString>(address) : std::nullopt;
        return lost.copyWith({.name = name, .address = address, .port = port});
    };

    // An announcement at the old place, or none at all, falls through to the hardware-address scan
    // when one was recorded. Without one, the search ends here.
    if (!lost.serviceName().isEmpty()) {
        qCInfo(lcPrinting).noquote() << QStringLiteral(
                                            "Network printer %1 no longer answers at %2; looking for its "
                                            "DNS-SD name \"%3\"")
                                            .arg(lost.name(), lostAt, lost.serviceName());
        QCoro::Task<std::optional<NetworkPrinterInfo>> browse =
            announcedAs(state->sources.announcements, lost.serviceName());
        const std::optional<NetworkPrinterInfo> announced = co_await std::move(browse);
        if (announced && where(announced->address, announced->port) != lostAt) {
            qCInfo(lcPrinting).noquote()
                << QStringLiteral(
                       "Network printer %1 found again: moved from %2 to %3, recognised by its DNS-SD name "
                       "\"%4\"")
                       .arg(lost.name(), lostAt, where(announced->address, announced->port),
                            lost.serviceName());
            co_return movedTo(announced->address, announced->port);
        }
        if (lost.hardwareAddress().isEmpty()) {
            qCWarning(lcPrinting).noquote()
                << QStringLiteral("Network printer %1 not found again: \"%2\" %3")
                       .arg(lost.name(), lost.serviceName(),
                            announced ? QStringLiteral("is still announced at %1").arg(lostAt)
                                      : QStringLiteral("is not announced"));
            co_return std::nullopt;
        }
    }

    // Reached with an empty hardware address only by a config that recorded neither identity.
    if (lost.hardwareAddress().isEmpty())
        co_return std::nullopt;
    const std::optional<QString> subnet =
        MovedPrinterFinder::localSubnetOf(lost.address(), state->sources.interfaceAddresses());
    if (!subnet) {
        qCWarning(lcPrinting).noquote()
            << QStringLiteral("Network printer %1 no longer answers at %2 and is not "
                              "found again: its /24 is on none of this computer's "
                              "interfaces")
                   .arg(lost.name(), lostAt);
        co_return std::nullopt;
    }
    // For example, with a 60 s interval, a last scan at 100 s and now at 130 s, the search is
    // refused and logs that the scan was 30 s ago. The time is stored before the scan is awaited.
    const std::chrono::milliseconds now = state->clock->steady();
    if (state->lastScanAt && now - *state->lastScanAt < interval) {
        qCWarning(lcPrinting).noquote()
            << QStringLiteral(
                   "Network printer %1 no longer answers at %2 and is not looked for: %3.0/24 was scanned "
                   "%4 s ago")
                   .arg(lost.name(), lostAt, *subnet)
                   .arg(std::chrono::duration_cast<std::chrono::seconds>(now - *state->lastScanAt).count());
        co_return std::nullopt;
    }
    state->lastScanAt = now;
    qCInfo(lcPrinting).noquote() << QStringLiteral(
                                        "Network printer %1 no longer answers at %2; scanning %3.0/24 for "
                                        "its hardware address %4")
                                        .arg(lost.name(), lostAt, *subnet, lost.hardwareAddress());
    // The printer is looked for on its recorded port, and any match keeps that port.
    QCoro::Task<std::optional<QString>> scan =
        scannedWith(state->sources, *subnet, lost.address(), lost.port(), lost.hardwareAddress());
    const std::optional<QString> address = co_await std::move(scan);
    if (!address) {
        qCWarning(lcPrinting).noquote()
            << QStringLiteral("Network printer %1 not found again: no host of %2.0/24 "
                              "taking jobs has its hardware address %3")
                   .arg(lost.name(), *subnet, lost.hardwareAddress());
        co_return std::nullopt;
    }
    qCInfo(lcPrinting).noquote() << QStringLiteral(
                                        "Network printer %1 found again: moved from %2 to %3, recognised "
                                        "by its hardware address %4")
                                        .arg(lost.name(), lostAt, where(*address, lost.port()),
                                             lost.hardwareAddress());
    co_return movedTo(*address, lost.port());
}

// Only interfaces that are up and only their IPv4 entries are kept. Loopback entries are dropped
// later, in localSubnetOf.
QList<QNetworkAddressEntry> systemInterfaceAddresses() {
    QList<QNetworkAddressEntry> entries;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!(interface.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                entries.append(entry);
        }
    }
    return entries;
}

} // namespace

MovedPrinterFinder::Sources MovedPrinterFinder::Sources::system() {
    return Sources{&NeighbourTable::hardwareAddressOf, systemDnsSdBrowser(), &systemInterfaceAddresses};
}

MovedPrinterFinder::MovedPrinterFinder(std::shared_ptr<Clock> clock, Sources sources)
    : m_state(std::make_shared<State>(State{std::move(clock), std::move(sources), std::nullopt})) {}

// The config must be a network printer and must have recorded at least one identity; otherwise
// find() would always give nothing.
bool MovedPrinterFinder::canFollow(const PrinterConfig& config) {
    return config.connection() == PrinterConnection::network &&
           (!config.hardwareAddress().isEmpty() || !config.serviceName().isEmpty());
}

// The shared state goes to the search by copy of the pointer, which is what lets the search
// outlive this object.
QCoro::Task<std::optional<PrinterConfig>> MovedPrinterFinder::find(PrinterConfig lost,
                                                                   std::chrono::milliseconds interval) {
    return search(m_state, std::move(lost), interval);
}

// A non-literal address gets an empty identity without a DNS-SD search. The neighbour entry is
// read before the announcement wait, while it is still fresh.
QCoro::Task<PrinterIdentity> MovedPrinterFinder::identify(QString address, int port, Sources sources) {
    PrinterIdentity identity;
    if (!ipv4Literal(address))
        co_return identity;
    identity.hardwareAddress = sources.hardwareAddressOf(address).value_or(QString());
    QCoro::Task<QList<NetworkPrinterInfo>> browse =
        announcedNow(sources.announcements, NetworkDiscovery::kAnnouncementWait);
    const QList<NetworkPrinterInfo> announced = co_await std::move(browse);
    // The address and the port must both match. If several announcements match, the last one's
    // name is kept.
    for (const NetworkPrinterInfo& printer : announced) {
        if (printer.address == address && printer.port == port && printer.announcedName)
            identity.serviceName = *printer.announcedName;
    }
    qCInfo(lcPrinting).noquote()
        << QStringLiteral("Network printer %1 will be recognised by %2 and %3")
               .arg(where(address, port),
                    identity.hardwareAddress.isEmpty()
                        ? QStringLiteral("no hardware address")
                        : QStringLiteral("hardware address ") + identity.hardwareAddress,
                    identity.serviceName.isEmpty()
                        ? QStringLiteral("no DNS-SD name")
                        : QStringLiteral("DNS-SD name \"%1\"").arg(identity.serviceName));
    co_return identity;
}

std::optional<QString> MovedPrinterFinder::localSubnetOf(const QString& address,
                                                         const QList<QNetworkAddressEntry>& interfaces) {
    const std::optional<QHostAddress> printer = ipv4Literal(address);
    if (!printer)
        return std::nullopt;
    for (const QNetworkAddressEntry& entry : interfaces) {
        // An interface on a smaller subnet would send part of the /24 to its router.
        if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol || entry.ip().isLoopback() ||
            entry.prefixLength() < 0 || entry.prefixLength() > kSubnetBits)
            continue;
        if (printer->isInSubnet(entry.ip(), entry.prefixLength()))
            return address.section(u'.', 0, 2);
    }
    return std::nullopt;
}

} // namespace brevalo
