#pragma once

#include "models/brevalo_order.h"
#include "services/ticket_line.h"

#include <QList>
#include <QString>

namespace brevalo {

// Lays out the ticket of one order as printer-independent lines, in the current language.
class OrderTicketBuilder {
public:
    // Never fails: every empty value has a printed stand-in. The caller passes the shop's name,
    // or "Brevalo" before any shop information has arrived.
    static QList<TicketLine> build(const BrevaloOrder& order, const QString& shopName);
};

} // namespace brevalo
