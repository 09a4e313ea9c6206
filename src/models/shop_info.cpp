#include "models/shop_info.h"

#include <QJsonArray>
#include <QJsonObject>

namespace brevalo {

ShopInfo ShopInfo::fromJson(const QJsonValue& value) {
    const QJsonObject json = _map(value);
    ShopInfo info;
    info._shopName = _str(json.value(QLatin1StringView("shop_name")), info._shopName);
    info._serverDate = _str(json.value(QLatin1StringView("server_date")));
    info._serverTime = _str(json.value(QLatin1StringView("server_time")));
    info._moduleActive = _flag(json.value(QLatin1StringView("module_active")));
    // Only an absent key means "managed"; a null one reads as any other flag, so false.
    const QLatin1StringView openingHours("opening_hours");
    info._openingHours = !json.contains(openingHours) || _flag(json.value(openingHours));
    info._closedToday = _flag(json.value(QLatin1StringView("closed_today")));
    const QJsonValue excluded = json.value(QLatin1StringView("excluded_states"));
    if (excluded.isArray()) {
        for (const QJsonValue& state : excluded.toArray()) {
            if (const qint64 id = _int(state); id > 0) {
                info._excludedStates.insert(id);
            }
        }
    }
    info._moduleName = _str(json.value(QLatin1StringView("module_name")));
    info._moduleVersion = _str(json.value(QLatin1StringView("module_version")));
    return info;
}

ShopInfo ShopInfo::copyWith(bool closedToday) const {
    ShopInfo changed = *this;
    changed._closedToday = closedToday;
    return changed;
}

} // namespace brevalo
