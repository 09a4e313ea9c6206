#pragma once

#include "models/json_readers.h"

#include <QJsonValue>
#include <QSet>
#include <QString>

namespace brevalo {

// The shop's and the module's information, as the "info" action answers it. Deliberately without
// equality.
class ShopInfo {
public:
    ShopInfo() = default;

    // Reads any decoded JSON value; a non-object gives the defaults of every field.
    static ShopInfo fromJson(const QJsonValue& value);

    // The same information with online ordering closed (or reopened) for the rest of the day.
    ShopInfo copyWith(bool closedToday) const;

    QString shopName() const { return m_shopName; }
    // YYYY-MM-DD; when known it defines "today" for the order desk.
    QString serverDate() const { return m_serverDate; }
    QString serverTime() const { return m_serverTime; }
    bool moduleActive() const { return m_moduleActive; }
    // False when the module does not manage opening hours (orders then carry no pickup time).
    bool openingHours() const { return m_openingHours; }
    bool closedToday() const { return m_closedToday; }
    // Orders in these states are neither announced nor printed automatically.
    QSet<qint64> excludedStates() const { return m_excludedStates; }
    QString moduleName() const { return m_moduleName; }
    QString moduleVersion() const { return m_moduleVersion; }

private:
    QString m_shopName = QStringLiteral("Boutique");
    QString m_serverDate = emptyText();
    QString m_serverTime = emptyText();
    bool m_moduleActive = false;
    bool m_openingHours = true;
    bool m_closedToday = false;
    QSet<qint64> m_excludedStates;
    QString m_moduleName = emptyText();
    QString m_moduleVersion = emptyText();
};

} // namespace brevalo
