#pragma once

#include <QObject>

class QSocketNotifier;

namespace brevalo {

// Brings SIGTERM (a service manager, a shutdown) and SIGINT (Ctrl-C in a terminal) into the event
// loop as an ordinary notification, so that the desk closes the way a click on the window's close
// button closes it: screens torn down, the order desk disposed, exit code 0. A signal handler may
// do almost nothing; it only writes the signal's number to a socket the event loop watches.
//
// One object per process, made after the application object. Signals that arrive before it exists
// still end the process the system's way.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the handlers could not be installed (the reason has been logged): the signals then
    // keep their default effect.
    bool isActive() const { return m_notifier != nullptr; }

    // "SIGTERM", "SIGINT", or the number for any other.
    static QString signalName(int signalNumber);

signals:
    // On the event loop, once for each signal caught.
    void received(int signalNumber);

private:
    void readPending();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace brevalo
