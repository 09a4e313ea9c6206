#include "services/printing/discovery/network_discovery.h"

#include "services/printing/printing_log.h"
#include "services/wakeup.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <QHash>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QSet>
#include <QTcpSocket>
#include <utility>
#include <vector>

namespace brevalo {

// Hands out the turns to probe a batch, one at a time, in the order asked.
class BatchTurns {
public:
    QCoro::Task<> take() {
        while (m_busy) {
            Wakeup turn;
            m_waiting.push_back(&turn);
            co_await turn.wait();
        }
        m_busy = true;
    }

    void end() {
        m_busy = false;
        if (!m_waiting.empty()) {
            m_waiting.front()->wake();
            m_waiting.pop_front();
        }
    }

private:
    bool m_busy = false;
    std::deque<Wakeup*> m_waiting;
};

namespace {

// The first part of an address text as a number, or -1 when it is not one.
int numberOf(const QString& part) {
    bool ok = false;
    const int value = part.toInt(&ok);
    return ok ? value : -1;
}

bool isPrivate(int a, int b) {
    return a == 10 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168);
}

// The reverse name of `address`, or nothing when the lookup fails or takes longer than allowed.
QCoro::Task<std::optional<QString>> reverseNameOf(QString address) {
    Wakeup answered(NetworkDiscovery::kNameLookupTimeout);
    std::optional<QString> name;
    const int lookup = QHostInfo::lookupHost(address, answered.context(), [&](const QHostInfo& info) {
        // Without a reverse name the lookup gives the address text back.
        if (info.error() == QHostInfo::NoError && !info.hostName().isEmpty() && info.hostName() != address)
            name = info.hostName();
        answered.wake();
    });
    if (!co_await answered.wait())
        QHostInfo::abortHostLookup(lookup);
    co_return name;
}

// Where a printer goes in the reported order: the scanned addresses in probe order, then the
// addresses outside the scanned subnets in numeric order.
class ReportOrder {
public:
    explicit ReportOrder(const QStringList& addresses) {
        for (int index = 0; index < addresses.size(); ++index)
            m_positions.insert(addresses.at(index), index);
    }

    // The position of a scanned address, or nothing for an address outside the scanned subnets.
    std::optional<int> positionOf(const QString& address) const {
        const auto found = m_positions.constFind(address);
        return found == m_positions.cend() ? std::nullopt : std::optional<int>(*found);
    }

    void sort(QList<NetworkPrinterInfo>& printers) const {
        const auto key = [this](const NetworkPrinterInfo& printer) {
            const std::optional<int> position = positionOf(printer.address);
            return std::pair<qint64, quint32>(position.value_or(std::numeric_limits<int>::max()),
                                              QHostAddress(printer.address).toIPv4Address());
        };
        std::stable_sort(printers.begin(), printers.end(),
                         [&](const auto& a, const auto& b) { return key(a) < key(b); });
    }

private:
    QHash<QString, int> m_positions;
};

// Announced printers wait here until the scan has passed their address, so that a printer both
// announced and scanned is reported once, in its place.
class AnnouncedQueue {
public:
    explicit AnnouncedQueue(const ReportOrder& order)
        : m_order(order) {}

    void add(const QList<NetworkPrinterInfo>& arrived) {
        for (const NetworkPrinterInfo& printer : arrived) {
            if (m_known.contains(printer.address))
                continue;
            m_known.insert(printer.address);
            m_waiting.append(printer);
        }
    }

    // The announcement of `address`, taken out of the queue.
    std::optional<NetworkPrinterInfo> take(const QString& address) {
        for (qsizetype index = 0; index < m_waiting.size(); ++index)
            if (m_waiting.at(index).address == address)
                return m_waiting.takeAt(index);
        return std::nullopt;
    }

    // The waiting printers whose place comes before `probedUpTo` (every one when nothing is given).
    QList<NetworkPrinterInfo> takeDue(std::optional<int> probedUpTo) {
        QList<NetworkPrinterInfo> due;
        for (qsizetype index = 0; index < m_waiting.size();) {
            const std::optional<int> position = m_order.positionOf(m_waiting.at(index).address);
            if (!probedUpTo || !position || *position < *probedUpTo)
                due.append(m_waiting.takeAt(index));
            else
                ++index;
        }
        return due;
    }

private:
    const ReportOrder& m_order;
    QSet<QString> m_known;
    QList<NetworkPrinterInfo> m_waiting;
};

QStringList addressesOf(const QStringList& subnets) {
    QStringList addresses;
    addresses.reserve(subnets.size() * NetworkDiscovery::kHostsPerSubnet);
    for (const QString& subnet : subnets)
        for (int host = 1; host <= NetworkDiscovery::kHostsPerSubnet; ++host)
            addresses.append(subnet + u'.' + QString::number(host));
    return addresses;
}

QCoro::Task<QList<NetworkPrinterInfo>> runScan(QStringList subnets, std::shared_ptr<BatchTurns> turns,
                                               std::unique_ptr<DnsSdBrowse> browse, NetworkDiscovery::Found found,
                                               NetworkDiscovery::KeepGoing keepGoing) {
    QList<NetworkPrinterInfo> result;
    if (subnets.isEmpty())
        co_return result;
    const QStringList addresses = addressesOf(subnets);
    const ReportOrder order(addresses);
    AnnouncedQueue announced(order);
    QSet<QString> reported;
    const auto report = [&](QList<NetworkPrinterInfo> printers) {
        order.sort(printers);
        for (const NetworkPrinterInfo& printer : printers) {
            if (reported.contains(printer.address))
                continue;
            reported.insert(printer.address);
            result.append(printer);
            if (found)
                found(printer);
        }
    };

    bool stopped = false;
    for (qsizetype start = 0; start < addresses.size(); start += NetworkDiscovery::kBatchSize) {
        if (keepGoing && !keepGoing()) {
            stopped = true;
            break;
        }
        co_await turns->take();
        if (keepGoing && !keepGoing()) {
            turns->end();
            stopped = true;
            break;
        }
        const qsizetype end = std::min<qsizetype>(start + NetworkDiscovery::kBatchSize, addresses.size());
        // The tasks start at once, so the whole batch is in flight while the first one is awaited.
        std::vector<QCoro::Task<std::optional<NetworkPrinterInfo>>> probes;
        probes.reserve(end - start);
        for (qsizetype index = start; index < end; ++index)
            probes.push_back(NetworkDiscovery::probe(addresses.at(index)));
        QList<NetworkPrinterInfo> batch;
        for (auto& probe : probes) {
            const std::optional<NetworkPrinterInfo> printer = co_await std::move(probe);
            if (printer)
                batch.append(*printer);
        }
        turns->end();

        if (browse)
            announced.add(browse->takeArrived());
        for (NetworkPrinterInfo& printer : batch)
            if (const std::optional<NetworkPrinterInfo> announcement = announced.take(printer.address))
                printer.announcedName = announcement->announcedName;
        batch.append(announced.takeDue(static_cast<int>(end)));
        report(std::move(batch));
    }

    if (browse && !stopped) {
        co_await browse->settled(NetworkDiscovery::kAnnouncementWait);
        announced.add(browse->takeArrived());
        report(announced.takeDue(std::nullopt));
    }
    qCDebug(lcPrinting).noquote() << "Network scan of" << subnets.join(QStringLiteral(", ")) << "found"
                                  << result.size() << "printers" << (stopped ? "before it was abandoned" : "");
    co_return result;
}

} // namespace

NetworkDiscovery::NetworkDiscovery(SubnetSource subnets, std::shared_ptr<const DnsSdBrowser> announcements)
    : m_subnets(std::move(subnets))
    , m_announcements(std::move(announcements))
    , m_turns(std::make_shared<BatchTurns>()) {}

QCoro::Task<QList<NetworkPrinterInfo>> NetworkDiscovery::scan(Found found, KeepGoing keepGoing) const {
    // Everything the scan needs is taken now: the scan may outlive this object.
    QStringList subnets = m_subnets();
    std::unique_ptr<DnsSdBrowse> browse =
        m_announcements && !subnets.isEmpty() ? m_announcements->start() : nullptr;
    return runScan(std::move(subnets), m_turns, std::move(browse), std::move(found), std::move(keepGoing));
}

QStringList NetworkDiscovery::localSubnets() {
    QStringList addresses;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            addresses.append(entry.ip().toString());
    return subnetsOf(addresses);
}

QStringList NetworkDiscovery::subnetsOf(const QStringList& addresses) {
    QStringList subnets;
    for (const QString& address : addresses) {
        const QStringList parts = address.split(u'.');
        if (parts.size() != 4 || !isPrivate(numberOf(parts.at(0)), numberOf(parts.at(1))))
            continue;
        const QString prefix = parts.mid(0, 3).join(u'.');
        if (!subnets.contains(prefix))
            subnets.append(prefix);
    }
    return subnets;
}

QCoro::Task<std::optional<NetworkPrinterInfo>> NetworkDiscovery::probe(QString address) {
    {
        QTcpSocket socket;
        Wakeup settled(kTimeout);
        settled.wakeOn(&socket, &QAbstractSocket::connected);
        settled.wakeOn(&socket, &QAbstractSocket::errorOccurred);
        socket.connectToHost(QHostAddress(address), kPort);
        co_await settled.wait();
        const bool accepted = socket.state() == QAbstractSocket::ConnectedState;
        // Nothing is sent: the connection only shows that something takes raw print jobs here.
        socket.abort();
        if (!accepted)
            co_return std::nullopt;
    }
    std::optional<QString> hostName = co_await reverseNameOf(address);
    co_return NetworkPrinterInfo{address, kPort, std::move(hostName), std::nullopt};
}

} // namespace brevalo
