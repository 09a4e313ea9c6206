#include "models/order_ticket.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>

namespace brevalo {

OrderTicket OrderTicket::fromJson(const QJsonValue& value) {
    const QJsonObject json = _map(value);
    OrderTicket ticket;
    ticket._orderReference = _str(json.value(QLatin1StringView("order_reference")));
    ticket._customerName = _str(json.value(QLatin1StringView("customer_name")));
    ticket._customerEmail = _str(json.value(QLatin1StringView("customer_email")));
    const QJsonValue products = json.value(QLatin1StringView("products"));
    if (products.isArray()) {
        const QJsonArray lines = products.toArray();
        ticket._products.reserve(lines.size());
        for (const QJsonValue& line : lines) {
            ticket._products.append(TicketProduct::fromJson(line));
        }
    }
    ticket._total = _str(json.value(QLatin1StringView("total")));
    ticket._payment = _str(json.value(QLatin1StringView("payment")));
    return ticket;
}

bool operator==(const OrderTicket& a, const OrderTicket& b) {
    return a._orderReference == b._orderReference && a._customerName == b._customerName &&
           a._customerEmail == b._customerEmail && a._total == b._total && a._payment == b._payment &&
           a._products == b._products;
}

size_t qHash(const OrderTicket& ticket, size_t seed) {
    const QList<TicketProduct> lines = ticket.products();
    const size_t products = qHashRange(lines.cbegin(), lines.cend());
    return qHashMulti(seed, ticket.orderReference(), ticket.customerName(), ticket.customerEmail(),
                      ticket.total(), ticket.payment(), products);
}

} // namespace brevalo
