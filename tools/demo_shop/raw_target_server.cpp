#include "raw_target_server.h"

#include <QTcpSocket>

namespace brevalo {

void RawTargetServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    m_connections.insert(socket, Connection());
    // Connected before the HTTP server sees the socket, so this runs before it reads the bytes.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { capture(socket); });
    connect(socket, &QObject::destroyed, this, [this, socket] { m_connections.remove(socket); });
    addPendingConnection(socket);
}

std::optional<QByteArray> RawTargetServer::takeTarget(QTcpSocket* socket) {
    const auto connection = m_connections.find(socket);
    if (connection == m_connections.end() || connection->targets.isEmpty())
        return std::nullopt;
    return connection->targets.takeFirst();
}

void RawTargetServer::capture(QTcpSocket* socket) {
    Connection& connection = m_connections[socket];
    if (connection.lost)
        return;
    // The HTTP server reads everything on every readyRead, so what is unread now is what is new.
    connection.unframed.append(socket->peek(socket->bytesAvailable()));
    for (;;) {
        const qsizetype headersEnd = connection.unframed.indexOf("\r\n\r\n");
        if (headersEnd < 0)
            return;
        const QByteArray head = connection.unframed.first(headersEnd);
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.constFirst().trimmed().split(' ');
        qsizetype bodyLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = lines[i].first(colon).trimmed().toLower();
            const QByteArray value = lines[i].sliced(colon + 1).trimmed();
            if (name == "content-length") {
                bodyLength = value.toLongLong();
            } else if (name == "transfer-encoding" && value.toLower() != "identity") {
                // Not worth framing: nothing that calls the module sends a chunked body.
                connection.lost = true;
                return;
            }
        }
        const qsizetype requestEnd = headersEnd + 4 + bodyLength;
        if (connection.unframed.size() < requestEnd)
            return;
        connection.targets.append(requestLine.size() >= 2 ? requestLine[1] : QByteArray());
        connection.unframed.remove(0, requestEnd);
    }
}

} // namespace brevalo
