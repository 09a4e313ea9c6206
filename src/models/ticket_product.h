#pragma once

#include "models/json_readers.h"

#include <QJsonValue>
#include <QString>

namespace brevalo {

// One product line of an order ticket, as the shop formats it.
class TicketProduct {
public:
    TicketProduct() = default;

    // Reads any decoded JSON value; a non-object gives a line of empty texts and quantity 0.
    static TicketProduct fromJson(const QJsonValue& value);

    QString name() const { return m_name; }
    qint64 quantity() const { return m_quantity; }
    // Display text with the currency, as the shop formats it.
    QString price() const { return m_price; }

    friend bool operator==(const TicketProduct& a, const TicketProduct& b);

private:
    QString m_name = emptyText();
    qint64 m_quantity = 0;
    QString m_price = emptyText();
};

size_t qHash(const TicketProduct& product, size_t seed = 0);

} // namespace brevalo
