#include "fault_table.h"

#include <QJsonValue>

namespace brevalo {

namespace {

std::optional<Fault::Mode> modeNamed(const QString& name) {
    if (name == QLatin1String("delay"))
        return Fault::Mode::Delay;
    if (name == QLatin1String("status500"))
        return Fault::Mode::Status500;
    if (name == QLatin1String("html"))
        return Fault::Mode::Html;
    if (name == QLatin1String("wrong_shape"))
        return Fault::Mode::WrongShape;
    if (name == QLatin1String("refuse"))
        return Fault::Mode::Refuse;
    return std::nullopt;
}

} // namespace

std::optional<QString> FaultTable::set(const QJsonObject& setting) {
    const QString action = setting.value(QLatin1String("action")).toString();
    if (action.isEmpty())
        return QStringLiteral("\"action\" must be an action name or \"*\"");
    const QString modeName = setting.value(QLatin1String("mode")).toString();
    if (modeName == QLatin1String("none")) {
        _entries.remove(action);
        return std::nullopt;
    }
    const std::optional<Fault::Mode> mode = modeNamed(modeName);
    if (!mode)
        return QStringLiteral("unknown \"mode\": %1").arg(modeName);

    Entry entry;
    entry.fault.mode = *mode;
    const QJsonValue delay = setting.value(QLatin1String("delay_ms"));
    if (!delay.isUndefined()) {
        if (!delay.isDouble() || delay.toDouble() < 0)
            return QStringLiteral("\"delay_ms\" must be a number of milliseconds");
        entry.fault.delay = std::chrono::milliseconds(qint64(delay.toDouble()));
    }
    const QJsonValue error = setting.value(QLatin1String("error"));
    if (error.isString())
        entry.fault.error = error.toString();
    const QJsonValue times = setting.value(QLatin1String("times"));
    if (!times.isUndefined() && !times.isNull()) {
        if (!times.isDouble() || times.toDouble() < 1)
            return QStringLiteral("\"times\" must be a positive number");
        entry.remaining = int(times.toDouble());
    }
    _entries.insert(action, entry);
    return std::nullopt;
}

std::optional<Fault> FaultTable::take(const QString& action) {
    auto found = _entries.find(action);
    if (found == _entries.end())
        found = _entries.find(QStringLiteral("*"));
    if (found == _entries.end())
        return std::nullopt;
    const Fault fault = found->fault;
    if (found->remaining && --*found->remaining <= 0)
        _entries.erase(found);
    return fault;
}

} // namespace brevalo
