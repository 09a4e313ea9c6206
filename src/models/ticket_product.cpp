#include "models/ticket_product.h"

#include <QHashFunctions>
#include <QJsonObject>

namespace brevalo {

TicketProduct TicketProduct::fromJson(const QJsonValue& value) {
    const QJsonObject json = _map(value);
    TicketProduct product;
    product._name = _str(json.value(QLatin1StringView("name")));
    product._quantity = _int(json.value(QLatin1StringView("quantity")));
    product._price = _str(json.value(QLatin1StringView("price")));
    return product;
}

bool operator==(const TicketProduct& a, const TicketProduct& b) {
    return a._name == b._name && a._quantity == b._quantity && a._price == b._price;
}

size_t qHash(const TicketProduct& product, size_t seed) {
    return qHashMulti(seed, product.name(), product.quantity(), product.price());
}

} // namespace brevalo
