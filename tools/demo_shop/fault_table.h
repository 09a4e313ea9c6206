#pragma once

#include <chrono>
#include <optional>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <random>

namespace brevalo {

// A misbehaviour the demo shop plays instead of its normal answer, so that tests can drive the
// desk's error paths against a real HTTP exchange.
struct Fault {
    enum class Mode {
        Delay,      // the normal answer, sent late
        Status500,  // an HTTP 500 with a server error page
        Html,       // status 200 with an HTML page instead of JSON
        WrongShape, // an object where an array is expected and the other way round
        Refuse,     // {"success": false}, with "error" when one is given
        Drop,       // the connection closed without any answer
    };

    Mode mode = Mode::Delay;
    std::chrono::milliseconds delay{20000};
    std::optional<QString> error;
};

QString nameOf(Fault::Mode mode);

// The faults set through the control interface, keyed by action name or "*" for every action, and
// the chaos mode, which plays a random fault for a seeded share of the requests no set fault covers.
class FaultTable {
public:
    // Reads one fault setting ({"action", "mode", "delay_ms", "error", "times"}) and stores it;
    // mode "none" clears the action's fault. Returns an error text when the setting is unusable.
    std::optional<QString> set(const QJsonObject& setting);

    // Reads a chaos setting ({"share", "seed", "modes", "delay_ms"}); a share of 0 switches chaos
    // off. The counts of faults played so far are kept across settings. Returns an error text when
    // the setting is unusable, and then changes nothing.
    std::optional<QString> setChaos(const QJsonObject& setting);
    // The chaos setting in force and how many faults it has played, by mode.
    QJsonObject chaosReport() const;

    // The fault to play for one request of this action, counting it against a "times" limit.
    // A fault set for the action itself wins over one set for "*", and both over chaos.
    std::optional<Fault> take(const QString& action);

    // Forgets the set faults, switches chaos off and forgets its counts.
    void clear();

private:
    struct Entry {
        Fault fault;
        std::optional<int> remaining; // none: until cleared
    };

    struct Chaos {
        double share = 0;
        quint32 seed = 1;
        QList<Fault::Mode> modes;
        std::chrono::milliseconds delay{20000};
        std::mt19937 random;
    };

    std::optional<Fault> drawChaos(const QString& action);

    QHash<QString, Entry> m_entries;
    std::optional<Chaos> m_chaos;
    QMap<QString, int> m_chaosPlayed;
};

} // namespace brevalo
