#pragma once

#include "services/printing/transports/printer_transport.h"
#include "services/printing/transports/tcp_acknowledgement.h"

#include <chrono>
#include <functional>
#include <memory>
#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QString>

class QObject;
class QTcpSocket;

namespace brevalo {

// Raw printing to a network printer's TCP port (9100 on most receipt printers). The printer
// answers status queries on the same connection.
//
// A job counts as sent without status only once the printer's side has taken every byte: its TCP
// acknowledged all of them, and, when it closed the connection before answering, it closed in order
// (its program had read everything). Where the system does not tell what was acknowledged, a
// printer that closes before answering fails the job.
//
// Given the printer's Ethernet address, the transport sends nothing to a device of the local link
// whose address differs: after a DHCP lease or a router swap another device may hold the printer's
// IP address and take raw jobs on the same port. The connection itself has just refreshed the
// neighbour table's entry, so the check costs one read of that table per job and no traffic.
class TcpTransport final : public PrinterTransport {
public:
    static constexpr std::chrono::milliseconds kConnectTimeout{5000};
    // A network printer answers a status query within this, however big the job was.
    static constexpr std::chrono::milliseconds kStatusTimeout{2000};
    // Longest wait for an orderly close before the connection is dropped.
    static constexpr std::chrono::milliseconds kCloseTimeout{2000};
    // A printer that acknowledges no more of the job for this long has stopped taking it.
    static constexpr std::chrono::milliseconds kStallTimeout{2000};
    // How often the bytes still unacknowledged are read while waiting for them.
    static constexpr std::chrono::milliseconds kAcknowledgementPoll{20};

    TcpTransport(QString host, int port, std::chrono::milliseconds connectTimeout = kConnectTimeout,
                 QString hardwareAddress = {});
    ~TcpTransport() override;

    // Fails with UnreachablePrinter carrying the catalogue's unreachable message (refused, unknown
    // host, …), its time-out message, or its another-device message.
    QCoro::Task<> open() override;
    // Fails with "Connexion non ouverte" before open, or with the socket's own error text when the
    // printer drops the connection.
    QCoro::Task<> write(QByteArray bytes) override;
    QCoro::Task<std::optional<QByteArray>> query(QByteArray bytes, qsizetype expectedLength,
                                                 std::chrono::milliseconds timeout) override;
    QCoro::Task<> close() override;

    bool readsStatus() const override { return true; }
    std::chrono::milliseconds deliveryTimeout(qsizetype bytes) const override;

    // How many reply bytes a query waits for, given what has arrived so far. An expected length of
    // 0 stands for a Star automatic status, whose first byte announces the reply's length.
    static qsizetype neededReplyLength(qsizetype expectedLength, const QByteArray& received);

    const QString& host() const { return m_host; }
    int port() const { return m_port; }
    std::chrono::milliseconds connectTimeout() const { return m_connectTimeout; }
    // The printer's Ethernet address the connected device must have; empty: any device.
    const QString& hardwareAddress() const { return m_hardwareAddress; }
    bool isOpen() const { return m_socket != nullptr; }

private:
    struct DeleteLater {
        void operator()(QObject* object) const;
    };

    void appendReply();
    void notePeerEnd();
    QCoro::Task<bool> everyByteTaken();
    QString where() const;

    QString m_host;
    int m_port;
    std::chrono::milliseconds m_connectTimeout;
    QString m_hardwareAddress;
    std::unique_ptr<QTcpSocket, DeleteLater> m_socket;
    std::unique_ptr<TcpAcknowledgement> m_acknowledgement;
    // How the printer ended the connection, read the moment the socket reported it.
    TcpAcknowledgement::PeerEnd m_peerEnd = TcpAcknowledgement::PeerEnd::none;
    // The socket's readyRead feeding m_replyBuffer, and its signals of the connection's end.
    QList<QMetaObject::Connection> m_subscriptions;
    // Everything received since the last query began.
    QByteArray m_replyBuffer;
    // Wakes the query waiting for the next arrival of data; empty when none waits.
    std::function<void()> m_replyWaiter;
};

} // namespace brevalo
