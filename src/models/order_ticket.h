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

    QString orderReference() const { return m_orderReference; }
    QString customerName() const { return m_customerName; }
    QString customerEmail() const { return m_customerEmail; }
    // Every line the shop sent, in its order; a line that is not an object reads as an empty line.
    QList<TicketProduct> products() const { return m_products; }
    // Display text with the currency.
    QString total() const { return m_total; }
    // The payment method as display text.
    QString payment() const { return m_payment; }

    friend bool operator==(const OrderTicket& a, const OrderTicket& b);

private:
    QString m_orderReference = emptyText();
    QString m_customerName = emptyText();
    QString m_customerEmail = emptyText();
    QList<TicketProduct> m_products;
    QString m_total = emptyText();
    QString m_payment = emptyText();
};

// Combines the five texts with an ordered hash of the products.
size_t qHash(const OrderTicket& ticket, size_t seed = 0);

} // namespace brevalo
