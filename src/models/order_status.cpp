#include "models/order_status.h"

#include <QJsonObject>

namespace brevalo {

OrderStatus OrderStatus::fromJson(const QJsonValue& value) {
    const QJsonObject json = _map(value);
    OrderStatus status;
    status._id = _int(json.value(QLatin1StringView("id_order_state")));
    status._name = _str(json.value(QLatin1StringView("name")), noStateName());
    status._color = _str(json.value(QLatin1StringView("color")), noStateColor());
    return status;
}

} // namespace brevalo
