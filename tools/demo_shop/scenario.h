#pragma once

#include <chrono>
#include <optional>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <vector>

QT_BEGIN_NAMESPACE
class QObject;
QT_END_NAMESPACE

namespace brevalo {

class DemoShop;

// One order of a scenario: it reaches the shop `after` the start, dated `dayOffset` days from the
// shop's today unless it carries its own "order_date".
struct ScenarioOrder {
    std::chrono::milliseconds after{0};
    int dayOffset = 0;
    QJsonObject order;
};

// A scripted day of the shop, read from a JSON file (format in README.md).
struct Scenario {
    QJsonObject shop;
    std::optional<QJsonArray> statuses;
    std::vector<ScenarioOrder> orders;
};

// Reads a scenario file. Throws std::runtime_error naming the file and what is wrong with it.
Scenario loadScenario(const QString& path);

// Applies the shop fields and order states, stores the orders due at once and schedules the
// others on timers owned by `context`.
void playScenario(const Scenario& scenario, DemoShop& shop, QObject* context);

} // namespace brevalo
