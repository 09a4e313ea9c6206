/*
 * Reads the control interface's fault and chaos settings into a FaultTable and decides, for each
 * request, which fault to play. set() and setChaos() validate JSON and store an entry or the chaos
 * state. take() looks for the action's own entry, then the "*" entry, and only then falls back to
 * drawChaos(). kModeNames is the one name table used in both directions, so nameOf() and
 * modeNamed() are inverses. Chaos counts in m_chaosPlayed survive setChaos() and are emptied only
 * by clear().
 */
#include "fault_table.h"

#include <array>
#include <QJsonArray>
#include <QJsonValue>
#include <utility>

namespace brevalo {

namespace {

// The one mapping between modes and their wire names, read both ways; a mode without a row here
// gets an empty name from nameOf() and is never in the default chaos list.
constexpr std::array<std::pair<Fault::Mode, const char*>, 6> kModeNames{{
    {Fault::Mode::Delay, "delay"},
    {Fault::Mode::Status500, "status500"},
    {Fault::Mode::Html, "html"},
    {Fault::Mode::WrongShape, "wrong_shape"},
    {Fault::Mode::Refuse, "refuse"},
    {Fault::Mode::Drop, "drop"},
}};

// Exact, case-sensitive match: "Drop" or an empty string gives no mode, which set() and setChaos()
// report as an unknown mode.
std::optional<Fault::Mode> modeNamed(const QString& name) {
    for (const auto& [mode, text] : kModeNames) {
        if (name == QLatin1String(text))
            return mode;
    }
    return std::nullopt;
}

// Leaves delay untouched when "delay_ms" is absent, so the caller's default of 20000 ms stays; a
// fraction is cut toward zero, so 1500.9 gives 1500 ms.
std::optional<QString> readDelay(const QJsonObject& setting, std::chrono::milliseconds& delay) {
    const QJsonValue value = setting.value(QLatin1String("delay_ms"));
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isDouble() || value.toDouble() < 0)
        return QStringLiteral("\"delay_ms\" must be a number of milliseconds");
    delay = std::chrono::milliseconds(qint64(value.toDouble()));
    return std::nullopt;
}

// A refusal only means something to the actions whose reply carries "success": the others read
// {"success": false} as an empty but well-formed reply, which is not the misbehaviour chaos is for.
bool canRefuse(const QString& action) {
    return action == QLatin1String("mark_printed") || action == QLatin1String("change_status") ||
           action == QLatin1String("send_ready") || action == QLatin1String("set_closed_today");
}

} // namespace

QString nameOf(Fault::Mode mode) {
    for (const auto& [value, text] : kModeNames) {
        if (value == mode)
            return QString::fromLatin1(text);
    }
    return {};
}

std::optional<QString> FaultTable::set(const QJsonObject& setting) {
    // A missing or non-string "action" reads as empty and is refused; "*" is stored like any other
    // name.
    const QString action = setting.value(QLatin1String("action")).toString();
    if (action.isEmpty())
        return QStringLiteral("\"action\" must be an action name or \"*\"");
    const QString modeName = setting.value(QLatin1String("mode")).toString();
    // Clearing removes only the exact key: "none" for one action leaves a "*" entry in force for
    // it.
    if (modeName == QLatin1String("none")) {
        m_entries.remove(action);
        return std::nullopt;
    }
    const std::optional<Fault::Mode> mode = modeNamed(modeName);
    if (!mode)
        return QStringLiteral("unknown \"mode\": %1").arg(modeName);

    Entry entry;
    entry.fault.mode = *mode;
    if (const std::optional<QString> refused = readDelay(setting, entry.fault.delay))
        return refused;
    const QJsonValue error = setting.value(QLatin1String("error"));
    if (error.isString())
        entry.fault.error = error.toString();
    // JSON null counts as absent, which leaves remaining empty so the fault plays until cleared;
    // 2.7 is cut to 2.
    const QJsonValue times = setting.value(QLatin1String("times"));
    if (!times.isUndefined() && !times.isNull()) {
        if (!times.isDouble() || times.toDouble() < 1)
            return QStringLiteral("\"times\" must be a positive number");
        entry.remaining = int(times.toDouble());
    }
    m_entries.insert(action, entry);
    return std::nullopt;
}

std::optional<QString> FaultTable::setChaos(const QJsonObject& setting) {
    const QJsonValue share = setting.value(QLatin1String("share"));
    if (!share.isDouble() || share.toDouble() < 0 || share.toDouble() > 1)
        return QStringLiteral("\"share\" must be a number from 0 to 1");
    // Share 0 returns before "seed" and "modes" are read, so a bad seed given with it is not
    // reported.
    if (share.toDouble() == 0) {
        m_chaos.reset();
        return std::nullopt;
    }

    Chaos chaos;
    chaos.share = share.toDouble();
    const QJsonValue seed = setting.value(QLatin1String("seed"));
    if (!seed.isUndefined()) {
        if (!seed.isDouble() || seed.toDouble() < 0 || seed.toDouble() > 4294967295.0)
            return QStringLiteral("\"seed\" must be a whole number from 0 to 4294967295");
        chaos.seed = quint32(seed.toDouble());
    }
    const QJsonValue modes = setting.value(QLatin1String("modes"));
    if (modes.isUndefined()) {
        for (const auto& [mode, text] : kModeNames)
            chaos.modes.append(mode);
    } else {
        if (!modes.isArray() || modes.toArray().isEmpty())
            return QStringLiteral("\"modes\" must be a non-empty array of mode names");
        for (const QJsonValue& name : modes.toArray()) {
            const std::optional<Fault::Mode> mode = modeNamed(name.toString());
            if (!mode)
                return QStringLiteral("unknown mode in \"modes\": %1").arg(name.toString());
            // Duplicates are dropped, so ["drop", "drop", "html"] gives two modes drawn with equal
            // odds.
            if (!chaos.modes.contains(*mode))
                chaos.modes.append(*mode);
        }
    }
    if (const std::optional<QString> refused = readDelay(setting, chaos.delay))
        return refused;
    // Reseeded on every accepted setting, so sending the same setting again restarts the same
    // fault sequence.
    chaos.random.seed(chaos.seed);
    m_chaos = std::move(chaos);
    return std::nullopt;
}

QJsonObject FaultTable::chaosReport() const {
    QJsonObject played;
    for (auto count = m_chaosPlayed.cbegin(); count != m_chaosPlayed.cend(); ++count)
        played.insert(count.key(), count.value());
    // With chaos off, only "share" 0 and the played counts appear, since the counts outlive the
    // setting.
    QJsonObject report{{QStringLiteral("share"), m_chaos ? m_chaos->share : 0.0},
                       {QStringLiteral("played"), played}};
    if (m_chaos) {
        QJsonArray modes;
        for (const Fault::Mode mode : m_chaos->modes)
            modes.append(nameOf(mode));
        report.insert(QStringLiteral("seed"), qint64(m_chaos->seed));
        report.insert(QStringLiteral("modes"), modes);
        report.insert(QStringLiteral("delay_ms"), qint64(m_chaos->delay.count()));
    }
    return report;
}

std::optional<Fault> FaultTable::take(const QString& action) {
    auto found = m_entries.find(action);
    if (found == m_entries.end())
        found = m_entries.find(QStringLiteral("*"));
    if (found == m_entries.end())
        return drawChaos(action);
    const Fault fault = found->fault;
    // A "*" entry with "times" is counted down by every action it covers; once it is erased,
    // requests with no entry of their own go to chaos.
    if (found->remaining && --*found->remaining <= 0)
        m_entries.erase(found);
    return fault;
}

void FaultTable::clear() {
    m_entries.clear();
    m_chaos.reset();
    m_chaosPlayed.clear();
}

std::optional<Fault> FaultTable::drawChaos(const QString& action) {
    if (!m_chaos)
        return std::nullopt;
    // Both draws are made for every request, whatever the first gives, so that a seed replays the
    // same faults on the same sequence of requests.
    const double draw = std::uniform_real_distribution<double>(0.0, 1.0)(m_chaos->random);
    QList<Fault::Mode> eligible = m_chaos->modes;
    if (!canRefuse(action))
        eligible.removeAll(Fault::Mode::Refuse);
    // std::max keeps the range at [0, 0] when eligible is empty, so the second draw still happens
    // and the sequence stays aligned.
    const auto pick = std::uniform_int_distribution<qsizetype>(
        0, std::max<qsizetype>(0, eligible.size() - 1))(m_chaos->random);
    // Example: share 0.25 and a draw of 0.6 play nothing. A draw of 0.1, for an action outside
    // canRefuse's four with all six modes chosen, picks index 0 to 4 of the five left. Modes
    // ["refuse"] alone on such an action play nothing.
    if (draw >= m_chaos->share || eligible.isEmpty())
        return std::nullopt;
    Fault fault;
    fault.mode = eligible.at(pick);
    fault.delay = m_chaos->delay;
    // Only chaos faults are counted here, by mode name; faults from set entries are not.
    ++m_chaosPlayed[nameOf(fault.mode)];
    return fault;
}

} // namespace brevalo
