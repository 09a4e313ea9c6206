#pragma once

#include "models/brevalo_order.h"
#include "services/ticket_line.h"

#include <optional>
#include <QDateTime>
#include <QList>
#include <QString>

namespace brevalo {

// Lays out the ticket of one order as printer-independent lines, in the current language.
class OrderTicketBuilder {
public:
    // Never fails: every empty value has a printed stand-in. The caller passes the shop's name,
    // or "Brevalo" before any shop information has arrived, and for a ticket that prints late the
    // time the desk received the order, which its first line gives.
    static QList<TicketLine> build(const BrevaloOrder& order, const QString& shopName,
                                   const std::optional<QDateTime>& receivedLate = std::nullopt);
};

} // namespace brevalo
