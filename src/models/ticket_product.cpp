/*
 * Builds order-ticket product lines from decoded JSON through the shared readers, and gives them
 * value equality and a matching hash over name, quantity and price, so equal lines hash alike in
 * Qt hash containers.
 */
#include "models/ticket_product.h"

#include <QHashFunctions>
#include <QJsonObject>

namespace brevalo {

TicketProduct TicketProduct::fromJson(const QJsonValue& value) {
    const QJsonObject json = readObject(value);
    TicketProduct product;
    product.m_name = readString(json.value(QLatin1StringView("name")));
    product.m_quantity = readInt(json.value(QLatin1StringView("quantity")));
    product.m_price = readString(json.value(QLatin1StringView("price")));
    return product;
}

bool operator==(const TicketProduct& a, const TicketProduct& b) {
    return a.m_name == b.m_name && a.m_quantity == b.m_quantity && a.m_price == b.m_price;
}

size_t qHash(const TicketProduct& product, size_t seed) {
    return qHashMulti(seed, product.name(), product.quantity(), product.price());
}

} // namespace brevalo
