#pragma once

#include <chrono>
#include <optional>
#include <QHash>
#include <QJsonObject>
#include <QString>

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
    };

    Mode mode = Mode::Delay;
    std::chrono::milliseconds delay{20000};
    std::optional<QString> error;
};

// The faults set through the control interface, keyed by action name or "*" for every action.
class FaultTable {
public:
    // Reads one fault setting ({"action", "mode", "delay_ms", "error", "times"}) and stores it;
    // mode "none" clears the action's fault. Returns an error text when the setting is unusable.
    std::optional<QString> set(const QJsonObject& setting);

    // The fault to play for one request of this action, counting it against a "times" limit.
    // A fault set for the action itself wins over one set for "*".
    std::optional<Fault> take(const QString& action);

    void clear() { _entries.clear(); }

private:
    struct Entry {
        Fault fault;
        std::optional<int> remaining; // none: until cleared
    };

    QHash<QString, Entry> _entries;
};

} // namespace brevalo
