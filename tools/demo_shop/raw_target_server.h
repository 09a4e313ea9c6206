#pragma once

#include <optional>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>

namespace brevalo {

// A TCP server that remembers each request's target (the "/path?query" of the request line)
// byte for byte. Qt's HTTP server hands requests over as a QUrl, which re-encodes the query — and
// when one "%" is not followed by two hex digits it escapes every "%" of the query — so the query
// PHP would see is only available from the bytes themselves.
class RawTargetServer : public QTcpServer {
    Q_OBJECT

public:
    using QTcpServer::QTcpServer;

    // The target of the oldest request of this connection not taken yet; none when the request
    // could not be framed (a chunked body) or the connection is unknown.
    std::optional<QByteArray> takeTarget(QTcpSocket* socket);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Connection {
        QByteArray unframed;
        QList<QByteArray> targets;
        bool lost = false;
    };

    void capture(QTcpSocket* socket);

    QHash<QTcpSocket*, Connection> m_connections;
};

} // namespace brevalo
