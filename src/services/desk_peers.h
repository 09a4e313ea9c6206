#pragma once

#include "services/clock.h"
#include "services/desk_presence.h"
#include "services/printing_claim.h"

#include <memory>
#include <optional>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

namespace brevalo {

// The other desks of this desk's shop on the local network, and which desk prints the shop's
// orders automatically. The module has no way for a desk to claim an order, so two desks printing
// automatically would each print every ticket: desks announce whether they print (DeskPresence) and
// follow judgeClaim. Without an mDNS service every desk prints as if it were alone.
class DeskPeers : public QObject {
    Q_OBJECT

public:
    // `presence` may be null: the desk then sees no other desk.
    DeskPeers(std::unique_ptr<DeskPresence> presence, std::shared_ptr<Clock> clock, QString name,
              QObject* parent = nullptr);

    // The shop this desk polls (its address as the desk uses it; empty when none is configured),
    // and whether automatic printing is switched on here.
    void setShop(const QString& shopAddress, bool autoPrintEnabled);
    // Whether this desk may print automatically now; announces the outcome to the other desks. The
    // first call waits a little for the desks already on the network to be seen.
    QCoro::Task<bool> mayPrint();
    // The staff choose this desk to print the shop's orders: the desk printing now stops at its
    // next refresh, and this one prints once it has.
    void printHereInstead();

    // The other desk that prints this shop's orders, when there is one.
    const std::optional<QString>& printingDesk() const { return m_printingDesk; }
    // The computer's host name, which this desk announces.
    static QString hostName();

signals:
    // printingDesk changed.
    void changed();

private:
    void followPeers();
    OwnDesk ownDesk() const;
    void announce();
    void showPrintingDesk(std::optional<QString> desk);
    qint64 nowSeconds() const;

    std::unique_ptr<DeskPresence> m_presence;
    std::shared_ptr<Clock> m_clock;
    QString m_name;
    QString m_shop;
    bool m_autoPrintEnabled = false;
    std::optional<qint64> m_since;
    std::optional<QString> m_printingDesk;
    // Announcements of desks of this shop seen now, by announcement name, for the log.
    QHash<QString, QString> m_shopPeers;
    // Printing was held back at the last decision, for the log.
    bool m_held = false;
};

} // namespace brevalo
