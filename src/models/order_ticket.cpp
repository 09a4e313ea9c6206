/*
 * Reads an order's ticket from the shop's JSON with the tolerant readers, and gives tickets value
 * equality and a hash over the same six fields, so equal tickets hash alike and can key a QHash or
 * QSet.
 */
#include "models/order_ticket.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>

namespace brevalo {

OrderTicket OrderTicket::fromJson(const QJsonValue& value) {
    const QJsonObject json = readObject(value);
    OrderTicket ticket;
    ticket.m_orderReference = readString(json.value(QLatin1StringView("order_reference")));
    ticket.m_customerName = readString(json.value(QLatin1StringView("customer_name")));
    ticket.m_customerEmail = readString(json.value(QLatin1StringView("customer_email")));
    const QJsonValue products = json.value(QLatin1StringView("products"));
    // A products value that is missing or not a list leaves the ticket with no lines; otherwise
    // every element is appended, so the count matches the shop's list.
    if (products.isArray()) {
        const QJsonArray lines = products.toArray();
        ticket.m_products.reserve(lines.size());
        for (const QJsonValue& line : lines) {
            ticket.m_products.append(TicketProduct::fromJson(line));
        }
    }
    ticket.m_total = readString(json.value(QLatin1StringView("total")));
    ticket.m_payment = readString(json.value(QLatin1StringView("payment")));
    return ticket;
}

bool operator==(const OrderTicket& a, const OrderTicket& b) {
    return a.m_orderReference == b.m_orderReference && a.m_customerName == b.m_customerName &&
           a.m_customerEmail == b.m_customerEmail && a.m_total == b.m_total && a.m_payment == b.m_payment &&
           a.m_products == b.m_products;
}

size_t qHash(const OrderTicket& ticket, size_t seed) {
    const QList<TicketProduct> lines = ticket.products();
    // The lines are hashed in order into one value, so the same products in another order hash
    // differently, matching the ordered list comparison in operator==.
    const size_t products = qHashRange(lines.cbegin(), lines.cend());
    return qHashMulti(seed, ticket.orderReference(), ticket.customerName(), ticket.customerEmail(),
                      ticket.total(), ticket.payment(), products);
}

} // namespace brevalo
