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

    QString shopName() const { return _shopName; }
    // YYYY-MM-DD; when known it defines "today" for the order desk.
    QString serverDate() const { return _serverDate; }
    QString serverTime() const { return _serverTime; }
    bool moduleActive() const { return _moduleActive; }
    // False when the module does not manage opening hours (orders then carry no pickup time).
    bool openingHours() const { return _openingHours; }
    bool closedToday() const { return _closedToday; }
    // Orders in these states are neither announced nor printed automatically.
    QSet<qint64> excludedStates() const { return _excludedStates; }
    QString moduleName() const { return _moduleName; }
    QString moduleVersion() const { return _moduleVersion; }

private:
    QString _shopName = QStringLiteral("Boutique");
    QString _serverDate = emptyText();
    QString _serverTime = emptyText();
    bool _moduleActive = false;
    bool _openingHours = true;
    bool _closedToday = false;
    QSet<qint64> _excludedStates;
    QString _moduleName = emptyText();
    QString _moduleVersion = emptyText();
};

} // namespace brevalo
