/*
 * Turns a JSON scenario file into a Scenario and plays it on a DemoShop. loadScenario checks the
 * top-level object, copies "shop" and "statuses", and takes the scheduling keys "after_seconds"
 * and "day_offset" out of each order, so only shop fields reach the shop. playScenario applies the
 * shop fields and statuses first, then hands each order to store, either at once or from a
 * single-shot timer; store adds an order_date when the order has none.
 */
#include "scenario.h"

#include "demo_shop.h"

#include <QDate>
#include <QFile>
#include <QJsonDocument>
#include <QTime>
#include <QTimer>
#include <stdexcept>

namespace brevalo {

namespace {

// Every loading error goes through here, so each message names the path, and the throw leaves the
// caller no partly built Scenario.
[[noreturn]] void fail(const QString& path, const QString& problem) {
    throw std::runtime_error(QStringLiteral("scenario %1: %2").arg(path, problem).toStdString());
}

// The order is copied, so the date added here never changes the Scenario; a date given in the file
// is kept as it is.
void store(DemoShop& shop, const ScenarioOrder& scheduled) {
    QJsonObject order = scheduled.order;
    if (!order.contains(QLatin1String("order_date"))) {
        // The day is the shop's today, read as an ISO date and shifted by dayOffset (an offset of
        // -1 gives the day before). The time is the wall clock when the order is stored, so a
        // delayed order carries the time it arrives.
        const QDate day = QDate::fromString(shop.today(), Qt::ISODate).addDays(scheduled.dayOffset);
        order.insert(QStringLiteral("order_date"),
                     day.toString(Qt::ISODate) + u' ' +
                         QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    }
    shop.addOrders(QJsonArray{order});
}

} // namespace

Scenario loadScenario(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, file.errorString());
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        fail(
            path,
            QStringLiteral("not JSON at offset %1: %2").arg(parseError.offset).arg(parseError.errorString()));
    if (!document.isObject())
        fail(path, QStringLiteral("the top level must be an object"));
    const QJsonObject root = document.object();

    Scenario scenario;
    const QJsonValue shop = root.value(QLatin1String("shop"));
    // A missing "shop" is allowed and becomes an empty object through toObject; any other
    // non-object value is rejected.
    if (!shop.isUndefined() && !shop.isObject())
        fail(path, QStringLiteral("\"shop\" must be an object"));
    scenario.shop = shop.toObject();

    const QJsonValue statuses = root.value(QLatin1String("statuses"));
    // When "statuses" is absent the optional stays empty and playScenario leaves the shop's states
    // alone; an empty array that is present is still passed on.
    if (!statuses.isUndefined()) {
        if (!statuses.isArray())
            fail(path, QStringLiteral("\"statuses\" must be an array"));
        scenario.statuses = statuses.toArray();
    }

    const QJsonValue orders = root.value(QLatin1String("orders"));
    if (!orders.isUndefined() && !orders.isArray())
        fail(path, QStringLiteral("\"orders\" must be an array"));
    // A missing "orders" gives an empty array, so the scenario has no orders.
    const QJsonArray orderList = orders.toArray();
    for (qsizetype i = 0; i < orderList.size(); ++i) {
        if (!orderList[i].isObject())
            fail(path, QStringLiteral("order %1 is not an object").arg(i + 1));
        ScenarioOrder scheduled;
        scheduled.order = orderList[i].toObject();
        // take removes the key from the order, so the shop never receives it.
        const QJsonValue after = scheduled.order.take(QLatin1String("after_seconds"));
        if (!after.isUndefined()) {
            if (!after.isDouble() || after.toDouble() < 0)
                fail(path,
                     QStringLiteral("order %1: \"after_seconds\" must be a number of seconds, 0 or more")
                         .arg(i + 1));
            // Fractional seconds are kept to the millisecond: 1.5 becomes 1500 ms, and any part
            // below a millisecond is truncated.
            scheduled.after = std::chrono::milliseconds(qint64(after.toDouble() * 1000));
        }
        const QJsonValue dayOffset = scheduled.order.take(QLatin1String("day_offset"));
        if (!dayOffset.isUndefined()) {
            // This passes a whole number such as 2 or 2.0 and rejects 2.5, because toInt does not
            // give back 2.5.
            if (!dayOffset.isDouble() || dayOffset.toDouble() != double(dayOffset.toInt()))
                fail(path,
                     QStringLiteral("order %1: \"day_offset\" must be a whole number of days").arg(i + 1));
            scheduled.dayOffset = dayOffset.toInt();
        }
        scenario.orders.push_back(scheduled);
    }
    return scenario;
}

void playScenario(const Scenario& scenario, DemoShop& shop, QObject* context) {
    shop.overrideInfo(scenario.shop);
    if (scenario.statuses)
        shop.setStatuses(*scenario.statuses);
    for (const ScenarioOrder& scheduled : scenario.orders) {
        // Orders due at once are stored synchronously, in file order, before any timer fires.
        if (scheduled.after <= std::chrono::milliseconds::zero())
            store(shop, scheduled);
        else
            QTimer::singleShot(scheduled.after, context, [&shop, scheduled] { store(shop, scheduled); });
    }
}

} // namespace brevalo
