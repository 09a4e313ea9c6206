#pragma once

#include "job_decoder.h"
#include "printer_state.h"

#include <optional>
#include <QDir>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <random>

namespace brevalo {

// What chaos makes one connection do instead of behaving; the state and fault set for the printer
// stay as they are for every other connection.
struct Mishap {
    std::optional<PrinterFault> fault;
    std::optional<PrinterState> state;
};

// A receipt printer on a loopback TCP port: decodes each job into a PNG in the output folder,
// answers status queries from its state, and misbehaves on demand (its fault).
class VirtualPrinter : public QObject {
    Q_OBJECT

public:
    VirtualPrinter(const QDir& output, QObject* parent = nullptr);

    // Listens on 127.0.0.1:port (0 lets the system choose); false with errorString() on failure.
    bool listen(quint16 port);
    quint16 port() const { return m_port; }
    QString errorString() const { return m_server.errorString(); }

    PrinterState state() const { return m_state; }
    void setState(PrinterState state);

    PrinterFault fault() const { return m_fault; }
    // Refusing closes the listener, so that connections are refused as by a switched-off printer;
    // any other fault listens again on the same port. False when listening again failed.
    bool setFault(PrinterFault fault);

    // How fast the slow-drain fault reads, in bytes per second.
    int drainRate() const { return m_drainRate; }
    // One command language only, as most real printers; none: both.
    void setOnlyLanguage(std::optional<JobLanguage> language) { m_onlyLanguage = language; }
    std::optional<JobLanguage> onlyLanguage() const { return m_onlyLanguage; }
    void setDrainRate(int bytesPerSecond);

    // Chaos: each connection draws, with probability `share`, one mishap at random: refused (the
    // connection is reset and the port refuses connections for a moment), closed in the middle of
    // its job, silent on status queries, or reporting its cover open. A share of 0 switches chaos off.
    void setChaos(double share, quint32 seed);
    bool chaosOn() const { return m_chaos.has_value(); }
    double chaosShare() const { return m_chaos ? m_chaos->share : 0.0; }
    // How many mishaps of each kind chaos has played, by the names of the faults and states.
    const QMap<QString, int>& chaosPlayed() const { return m_chaosPlayed; }

    int jobCount() const { return m_jobCount; }
    qint64 bytesReceived() const { return m_bytesReceived; }

    // Called by the connections.
    void countReceived(qint64 bytes) { m_bytesReceived += bytes; }
    void recordJob(int connection, const DecodedJob& job);

signals:
    void behaviourChanged();

private:
    struct Chaos {
        double share = 0;
        std::mt19937 random;
    };

    void acceptConnections();
    Mishap drawMishap();
    void refuseForAMoment();
    bool listenAgain();

    QDir m_output;
    QTcpServer m_server;
    quint16 m_port = 0;
    PrinterState m_state = PrinterState::Ready;
    PrinterFault m_fault = PrinterFault::None;
    int m_drainRate = 2048;
    std::optional<JobLanguage> m_onlyLanguage;
    int m_jobCount = 0;
    int m_connectionCount = 0;
    qint64 m_bytesReceived = 0;
    std::optional<Chaos> m_chaos;
    QMap<QString, int> m_chaosPlayed;
    // Ends a refusal played by chaos.
    QTimer m_refusalEnd;
};

} // namespace brevalo
