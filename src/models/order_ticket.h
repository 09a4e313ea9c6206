#pragma once

#include "models/json_readers.h"
#include "models/ticket_product.h"

#include <QJsonValue>
#include <QList>
#include <QString>

namespace brevalo {

// What the ticket of an order prints, as the shop formats it.
class OrderTicket {
public:
    OrderTicket() = default;

    // Reads any decoded JSON value; a non-object gives a ticket of empty texts and no products.
    static OrderTicket fromJson(const QJsonValue& value);

    QString orderReference() const { return _orderReference; }
    QString customerName() const { return _customerName; }
    QString customerEmail() const { return _customerEmail; }
    // Every line the shop sent, in its order; a line that is not an object reads as an empty line.
    QList<TicketProduct> products() const { return _products; }
    // Display text with the currency.
    QString total() const { return _total; }
    // The payment method as display text.
    QString payment() const { return _payment; }

    friend bool operator==(const OrderTicket& a, const OrderTicket& b);

private:
    QString _orderReference = emptyText();
    QString _customerName = emptyText();
    QString _customerEmail = emptyText();
    QList<TicketProduct> _products;
    QString _total = emptyText();
    QString _payment = emptyText();
};

// Combines the five texts with an ordered hash of the products.
size_t qHash(const OrderTicket& ticket, size_t seed = 0);

} // namespace brevalo
