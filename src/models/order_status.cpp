/*
 * Builds an OrderStatus from one shop state object through the tolerant readers, so a missing or
 * null name or colour takes the "—" and #777777 defaults.
 */
#include "models/order_status.h"

#include <QJsonObject>

namespace brevalo {

OrderStatus OrderStatus::fromJson(const QJsonValue& value) {
    const QJsonObject json = readObject(value);
    OrderStatus status;
    status.m_id = readInt(json.value(QLatin1StringView("id_order_state")));
    status.m_name = readString(json.value(QLatin1StringView("name")), noStateName());
    status.m_color = readString(json.value(QLatin1StringView("color")), noStateColor());
    return status;
}

} // namespace brevalo
