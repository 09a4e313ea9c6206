#pragma once

#include "services/printing_claim.h"

#include <memory>
#include <QList>
#include <QObject>
#include <QString>

namespace brevalo {

// This desk's announcement to the other desks of the local network, and theirs as they come and go
// (DNS-SD, service type "_brevalo-desk._tcp").
class DeskPresence : public QObject {
    Q_OBJECT

public:
    // Announces `claim` (its instance is ignored) in place of the previous announcement.
    virtual void announce(const DeskClaim& claim) = 0;
    // The other desks seen now, each with its announcement's name.
    virtual QList<DeskClaim> peers() const = 0;
    // This desk's announcement's name, once the network has accepted it; empty before.
    virtual QString instance() const = 0;
    // Every desk already on the network has been seen once (or the search gave up).
    virtual bool lookedAround() const = 0;

signals:
    // The desks seen, or what one of them announces, changed.
    void peersChanged();
    // lookedAround became true.
    void lookedAroundNow();
};

// The computer's mDNS service (Avahi's on Linux), or none when it has none to offer.
std::unique_ptr<DeskPresence> systemDeskPresence();

} // namespace brevalo
