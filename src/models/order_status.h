#pragma once

#include "models/json_readers.h"

#include <QJsonValue>
#include <QString>

namespace brevalo {

// What an order state shows when the shop gives no name or colour for it.
inline QString noStateName() {
    return QStringLiteral("—");
}
inline QString noStateColor() {
    return QStringLiteral("#777777");
}

// One order state that the shop offers.
class OrderStatus {
public:
    OrderStatus() = default;

    // Reads any decoded JSON value; a non-object gives id 0, name "—" and colour #777777.
    static OrderStatus fromJson(const QJsonValue& value);

    qint64 id() const { return m_id; }
    QString name() const { return m_name; }
    // A colour #rrggbb as the shop defines it.
    QString color() const { return m_color; }

    friend bool operator==(const OrderStatus&, const OrderStatus&) = default;

private:
    qint64 m_id = 0;
    QString m_name = noStateName();
    QString m_color = noStateColor();
};

} // namespace brevalo
