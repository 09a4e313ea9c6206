/*
 * Builds ShopInfo from the shop's "info" answer through the tolerant readers, and makes copies
 * that differ only in the closed-today flag.
 */
#include "models/shop_info.h"

#include <QJsonArray>
#include <QJsonObject>

namespace brevalo {

ShopInfo ShopInfo::fromJson(const QJsonValue& value) {
    const QJsonObject json = readObject(value);
    ShopInfo info;
    // Passing the member's own default as fallback makes a missing or null name give "Boutique".
    info.m_shopName = readString(json.value(QLatin1StringView("shop_name")), info.m_shopName);
    info.m_serverDate = readString(json.value(QLatin1StringView("server_date")));
    info.m_serverTime = readString(json.value(QLatin1StringView("server_time")));
    info.m_moduleActive = readFlag(json.value(QLatin1StringView("module_active")));
    // Only an absent key means "managed"; a null one reads as any other flag, so false.
    const QLatin1StringView openingHours("opening_hours");
    info.m_openingHours = !json.contains(openingHours) || readFlag(json.value(openingHours));
    info.m_closedToday = readFlag(json.value(QLatin1StringView("closed_today")));
    const QJsonValue excluded = json.value(QLatin1StringView("excluded_states"));
    if (excluded.isArray()) {
        for (const QJsonValue& state : excluded.toArray()) {
            // Ids of zero or less, including texts and values that do not read as integers, are
            // dropped; the set also drops duplicates.
            if (const qint64 id = readInt(state); id > 0) {
                info.m_excludedStates.insert(id);
            }
        }
    }
    info.m_moduleName = readString(json.value(QLatin1StringView("module_name")));
    info.m_moduleVersion = readString(json.value(QLatin1StringView("module_version")));
    return info;
}

ShopInfo ShopInfo::copyWith(bool closedToday) const {
    // Every other field is copied unchanged, so the rest stays as last read from the shop.
    ShopInfo changed = *this;
    changed.m_closedToday = closedToday;
    return changed;
}

} // namespace brevalo
