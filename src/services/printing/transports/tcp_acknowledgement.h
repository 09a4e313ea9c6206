#pragma once

#include <optional>
#include <QtGlobal>

namespace brevalo {

// What the printer's TCP has acknowledged of a connection, read from the system through a
// duplicate of the socket's descriptor. The duplicate keeps the connection's record alive after Qt
// closes its own descriptor on the printer's close, so that how the printer ended it can still be
// read; the connection ends for good when this object goes.
//
// Only Linux tells these things (SIOCOUTQ, TCP_INFO); elsewhere every answer is "unknown", and the
// transport keeps to its conservative rule.
class TcpAcknowledgement {
public:
    // How the printer's side ended the connection, as far as the system knows.
    enum class PeerEnd {
        // Still open, or not known.
        none,
        // It closed in order (FIN), and had acknowledged every byte sent to it: its program read
        // the whole job, since a program that closes with unread bytes makes its system reset.
        orderlyWithEverythingAcknowledged,
        // It reset the connection, or closed in order with bytes still unacknowledged.
        other,
    };

    explicit TcpAcknowledgement(qintptr descriptor);
    ~TcpAcknowledgement();
    TcpAcknowledgement(const TcpAcknowledgement&) = delete;
    TcpAcknowledgement& operator=(const TcpAcknowledgement&) = delete;

    // Bytes handed to the system that the printer has not acknowledged yet; none when unknown.
    std::optional<qint64> unacknowledged() const;
    // Reads how the printer ended the connection; meaningful only at the moment the socket
    // reports its end, before the system can have answered anything sent later.
    PeerEnd peerEnd() const;

private:
    int m_descriptor = -1;
};

} // namespace brevalo
