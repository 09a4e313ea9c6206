#include "services/desk_peers.h"

#include "services/orders_log.h"
#include "services/wakeup.h"

#include <QHostInfo>
#include <QPointer>
#include <utility>

namespace brevalo {
namespace {

using namespace std::chrono_literals;

// How long a desk starting waits to see the desks already printing before it decides: mDNS answers
// a question on the link within a second or so.
constexpr std::chrono::milliseconds kLookAroundLimit = 3s;
// How long a new claim is announced before the desk prints on it, long enough for another desk that
// claimed in the same moment to see it and answer.
constexpr std::chrono::milliseconds kClaimSettling = 3s;

} // namespace

DeskPeers::DeskPeers(std::unique_ptr<DeskPresence> presence, std::shared_ptr<Clock> clock, QString name,
                     QObject* parent)
    : QObject(parent)
    , m_presence(std::move(presence))
    , m_clock(std::move(clock))
    , m_name(std::move(name)) {
    if (m_presence)
        connect(m_presence.get(), &DeskPresence::peersChanged, this, &DeskPeers::followPeers);
}

QString DeskPeers::hostName() {
    return QHostInfo::localHostName();
}

qint64 DeskPeers::nowSeconds() const {
    return m_clock->now().toSecsSinceEpoch();
}

OwnDesk DeskPeers::ownDesk() const {
    return {.shop = m_shop,
            .name = m_name,
            .instance = m_presence ? m_presence->instance() : QString(),
            .autoPrintEnabled = m_autoPrintEnabled,
            .since = m_since};
}

void DeskPeers::setShop(const QString& shopAddress, bool autoPrintEnabled) {
    const QString shop = shopAddress.isEmpty() ? QString() : shopFingerprint(shopAddress);
    if (shop != m_shop) {
        m_since.reset();
        m_shopPeers.clear();
        m_held = false;
    }
    m_shop = shop;
    m_autoPrintEnabled = autoPrintEnabled;
    if (!autoPrintEnabled)
        m_since.reset();
    announce();
    followPeers();
}

void DeskPeers::announce() {
    if (m_presence)
        m_presence->announce({.shop = m_shop,
                              .name = m_name,
                              .printing = m_since.has_value(),
                              .since = m_since.value_or(0),
                              .instance = {}});
}

void DeskPeers::showPrintingDesk(std::optional<QString> desk) {
    if (desk == m_printingDesk)
        return;
    m_printingDesk = std::move(desk);
    emit changed();
}

// Logs the desks of this shop that come and go, and says at once which desk prints; the decision
// itself waits for the next refresh.
void DeskPeers::followPeers() {
    if (!m_presence)
        return;
    const QList<DeskClaim> peers = m_presence->peers();
    QHash<QString, QString> shopPeers;
    for (const DeskClaim& peer : peers) {
        if (!m_shop.isEmpty() && peer.shop == m_shop)
            shopPeers.insert(peer.instance, peer.name);
    }
    for (auto seen = shopPeers.cbegin(); seen != shopPeers.cend(); ++seen) {
        if (!m_shopPeers.contains(seen.key()))
            qCInfo(lcOrders).noquote()
                << QStringLiteral("Another desk of the shop is seen: %1 (%2)").arg(seen.value(), seen.key());
    }
    for (auto gone = m_shopPeers.cbegin(); gone != m_shopPeers.cend(); ++gone) {
        if (!shopPeers.contains(gone.key()))
            qCInfo(lcOrders).noquote()
                << QStringLiteral("Another desk of the shop is gone: %1 (%2)").arg(gone.value(), gone.key());
    }
    m_shopPeers = std::move(shopPeers);
    showPrintingDesk(judgeClaim(ownDesk(), peers, nowSeconds()).printingDesk);
}

QCoro::Task<bool> DeskPeers::mayPrint() {
    if (!m_presence)
        co_return true;
    const QPointer<DeskPeers> self(this);
    if (!m_presence->lookedAround()) {
        Wakeup looked(kLookAroundLimit);
        looked.wakeOn(m_presence.get(), &DeskPresence::lookedAroundNow);
        co_await looked.wait();
        if (!self)
            co_return false;
    }

    const std::optional<qint64> before = m_since;
    ClaimVerdict verdict = judgeClaim(ownDesk(), m_presence->peers(), nowSeconds());
    m_since = verdict.since;
    if (m_since != before)
        announce();
    if (!before && verdict.mayPrint) {
        // Two desks brought back by one power cut claim together, each before it hears the other:
        // neither prints on its claim before the other had time to answer it.
        Wakeup settled(kClaimSettling);
        co_await settled.wait();
        if (!self)
            co_return false;
        verdict = judgeClaim(ownDesk(), m_presence->peers(), nowSeconds());
        const std::optional<qint64> claimed = m_since;
        m_since = verdict.since;
        if (m_since != claimed)
            announce();
    }
    showPrintingDesk(verdict.printingDesk);

    const QString other = verdict.printingDesk.value_or(QString());
    if (before && !m_since)
        qCInfo(lcOrders).noquote()
            << QStringLiteral(
                   "Automatic printing stops here: the desk %1 prints the shop's orders from now on")
                   .arg(other);
    else if (!verdict.mayPrint && !m_held && m_autoPrintEnabled)
        qCInfo(lcOrders).noquote()
            << QStringLiteral("Automatic printing held: the desk %1 prints the shop's orders").arg(other);
    else if (verdict.mayPrint && m_held)
        qCInfo(lcOrders).noquote() << "Automatic printing moves to this desk";
    m_held = !verdict.mayPrint;
    co_return verdict.mayPrint;
}

void DeskPeers::printHereInstead() {
    const QList<DeskClaim> peers = m_presence ? m_presence->peers() : QList<DeskClaim>();
    m_since = takeoverSince(peers, m_shop, nowSeconds());
    qCInfo(lcOrders).noquote() << QStringLiteral(
                                      "The staff chose this desk to print the shop's orders instead of %1")
                                      .arg(m_printingDesk.value_or(QStringLiteral("the desk printing them")));
    announce();
    followPeers();
}

} // namespace brevalo
