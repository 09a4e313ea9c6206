#include "services/printing/transports/tcp_transport.h"

#include "l10n/desk_error.h"
#include "l10n/language.h"
#include "services/printing/printing_log.h"
#include "services/printing/transports/neighbour_table.h"
#include "services/wakeup.h"

#include <optional>
#include <QHostAddress>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <stdexcept>

using namespace std::chrono_literals;

namespace brevalo {
namespace {

// The state error of a transport used before open or after close; an internal message, which the
// catalogue words the same in every language.
[[noreturn]] void throwNotOpen() {
    throw std::logic_error(Language::texts().connexionNonOuverte().toStdString());
}

[[noreturn]] void throwSocketError(const QTcpSocket& socket) {
    throw DeskError(socket.errorString());
}

bool isConnected(const QTcpSocket& socket) {
    return socket.state() == QAbstractSocket::ConnectedState;
}

} // namespace

void TcpTransport::DeleteLater::operator()(QObject* object) const {
    object->deleteLater();
}

TcpTransport::TcpTransport(QString host, int port, std::chrono::milliseconds connectTimeout,
                           QString hardwareAddress)
    : m_host(std::move(host))
    , m_port(port)
    , m_connectTimeout(connectTimeout)
    , m_hardwareAddress(std::move(hardwareAddress)) {}

TcpTransport::~TcpTransport() {
    for (const QMetaObject::Connection& subscription : std::as_const(m_subscriptions))
        QObject::disconnect(subscription);
    if (m_socket)
        m_socket->abort();
}

// Connects with the connect time-out, turns no-delay on and starts collecting incoming bytes.
QCoro::Task<> TcpTransport::open() {
    if (m_socket)
        co_return;
    if (m_port < 1 || m_port > 65535) {
        qCWarning(lcPrinting).noquote() << "Network printer" << m_host << "has no usable port:" << m_port;
        throw DeskError(
            Language::texts().tcpInjoignable(m_host, m_port, QStringLiteral("Invalid port")));
    }

    std::unique_ptr<QTcpSocket, DeleteLater> socket(new QTcpSocket);
    {
        Wakeup settled(m_connectTimeout);
        settled.wakeOn(socket.get(), &QAbstractSocket::connected);
        settled.wakeOn(socket.get(), &QAbstractSocket::errorOccurred);
        socket->connectToHost(m_host, static_cast<quint16>(m_port));
        const bool timedOut = !co_await settled.wait();
        if (!isConnected(*socket)) {
            const QString detail = socket->errorString();
            socket->abort();
            if (timedOut) {
                qCWarning(lcPrinting).noquote()
                    << "Network printer" << QStringLiteral("%1:%2").arg(m_host).arg(m_port)
                    << "did not accept the connection within" << m_connectTimeout.count() << "ms";
                throw UnreachablePrinter(Language::texts().tcpDelaiDepasse(m_host, m_port));
            }
            qCWarning(lcPrinting).noquote()
                << "Network printer" << QStringLiteral("%1:%2").arg(m_host).arg(m_port)
                << "unreachable:" << detail;
            throw UnreachablePrinter(Language::texts().tcpInjoignable(m_host, m_port, detail));
        }
    }
    if (!m_hardwareAddress.isEmpty()) {
        // A table that cannot tell (another system, a printer that has since gone behind a router)
        // leaves the printer's address as the only sign, as before its hardware address was known.
        bool isIpv4 = false;
        const quint32 ipv4 = socket->peerAddress().toIPv4Address(&isIpv4);
        const QString peer = isIpv4 ? QHostAddress(ipv4).toString() : socket->peerAddress().toString();
        const std::optional<QString> found = NeighbourTable::hardwareAddressOf(peer);
        if (found && *found != m_hardwareAddress) {
            socket->abort();
            qCWarning(lcPrinting).noquote()
                << QStringLiteral("Network printer %1 has hardware address %2, but the device answering at %3 has %4: "
                                  "nothing sent to it")
                       .arg(where(), m_hardwareAddress, peer, *found);
            throw UnreachablePrinter(Language::texts().autreAppareilAdresse(m_host, m_port));
        }
    }

    // Status queries are a few bytes: without no-delay they could wait for more data to send.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_replyBuffer.clear();
    m_acknowledgement = std::make_unique<TcpAcknowledgement>(socket->socketDescriptor());
    m_peerEnd = TcpAcknowledgement::PeerEnd::none;
    m_subscriptions = {
        QObject::connect(socket.get(), &QIODevice::readyRead, [this] { appendReply(); }),
        // Read at once: a reply of this side's system to bytes sent later would change what it says.
        QObject::connect(socket.get(), &QAbstractSocket::readChannelFinished, [this] { notePeerEnd(); }),
        QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, [this] { notePeerEnd(); }),
        QObject::connect(socket.get(), &QAbstractSocket::disconnected, [this] { notePeerEnd(); }),
    };
    m_socket = std::move(socket);
}

QString TcpTransport::where() const {
    return QStringLiteral("%1:%2").arg(m_host).arg(m_port);
}

void TcpTransport::notePeerEnd() {
    if (m_peerEnd == TcpAcknowledgement::PeerEnd::none && m_acknowledgement)
        m_peerEnd = m_acknowledgement->peerEnd();
}

// Waits until the printer's TCP has acknowledged every byte sent, as long as it keeps taking more;
// false once it took nothing more for kStallTimeout or went away with bytes unacknowledged. True
// at once where the system does not tell.
QCoro::Task<bool> TcpTransport::everyByteTaken() {
    std::optional<qint64> least;
    auto progressedAt = std::chrono::steady_clock::now();
    for (;;) {
        if (!m_socket || !m_acknowledgement)
            co_return true;
        const std::optional<qint64> unacknowledged = m_acknowledgement->unacknowledged();
        if (!unacknowledged)
            co_return true;
        const qint64 left = m_socket->bytesToWrite() + *unacknowledged;
        if (left == 0)
            co_return true;
        if (!isConnected(*m_socket))
            co_return false;
        const auto now = std::chrono::steady_clock::now();
        if (!least || left < *least) {
            least = left;
            progressedAt = now;
        } else if (now - progressedAt >= kStallTimeout) {
            co_return false;
        }
        Wakeup poll(kAcknowledgementPoll);
        poll.wakeOn(m_socket.get(), &QAbstractSocket::disconnected);
        co_await poll.wait();
    }
}

// Appends every byte that arrives and wakes a query waiting for it. A socket error does not stop
// the listening: it surfaces at the next write.
void TcpTransport::appendReply() {
    m_replyBuffer.append(m_socket->readAll());
    if (m_replyWaiter)
        std::exchange(m_replyWaiter, nullptr)();
}

// Hands all bytes to the socket and waits until it has passed them on to the system.
QCoro::Task<> TcpTransport::write(QByteArray bytes) {
    if (!m_socket)
        throwNotOpen();
    if (!isConnected(*m_socket) || m_socket->write(bytes) != bytes.size()) {
        qCWarning(lcPrinting).noquote()
            << "Network printer" << QStringLiteral("%1:%2").arg(m_host).arg(m_port) << "took none of"
            << bytes.size() << "bytes:" << m_socket->errorString();
        throwSocketError(*m_socket);
    }
    while (m_socket->bytesToWrite() > 0) {
        Wakeup progressed;
        progressed.wakeOn(m_socket.get(), &QIODevice::bytesWritten);
        progressed.wakeOn(m_socket.get(), &QAbstractSocket::errorOccurred);
        progressed.wakeOn(m_socket.get(), &QAbstractSocket::disconnected);
        co_await progressed.wait();
        if (!m_socket)
            throwNotOpen();
        if (!isConnected(*m_socket)) {
            qCWarning(lcPrinting).noquote()
                << "Network printer" << QStringLiteral("%1:%2").arg(m_host).arg(m_port)
                << "dropped the connection with" << m_socket->bytesToWrite() << "of" << bytes.size()
                << "bytes unsent:" << m_socket->errorString();
            throwSocketError(*m_socket);
        }
    }
}

// Sends the request and waits for the reply to be complete, or for the time-out to pass.
QCoro::Task<std::optional<QByteArray>> TcpTransport::query(QByteArray bytes, qsizetype expectedLength,
                                                           std::chrono::milliseconds timeout) {
    // Bytes the printer sent on its own before this request are not part of the reply.
    m_replyBuffer.clear();
    co_await write(bytes);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    QByteArray received;
    for (;;) {
        received = m_replyBuffer;
        if (received.size() >= neededReplyLength(expectedLength, received))
            co_return received;
        if (!m_socket)
            throwNotOpen();
        // A printer that drops the connection before answering has taken the job only when it
        // closed in order after acknowledging every byte: one that resets it, or leaves bytes
        // unacknowledged, may never have read them, so the job cannot count as sent.
        if (!isConnected(*m_socket)) {
            if (!received.isEmpty())
                co_return received;
            if (m_peerEnd == TcpAcknowledgement::PeerEnd::orderlyWithEverythingAcknowledged) {
                qCInfo(lcPrinting).noquote() << "Network printer" << where()
                                             << "took every byte, then closed the connection without a status reply";
                co_return std::nullopt;
            }
            qCWarning(lcPrinting).noquote()
                << "Network printer" << QStringLiteral("%1:%2").arg(m_host).arg(m_port)
                << "dropped the connection before answering the status query:" << m_socket->errorString();
            throwSocketError(*m_socket);
        }
        const auto remaining =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (remaining <= 0ms)
            break;
        Wakeup arrived(remaining);
        arrived.wakeOn(m_socket.get(), &QAbstractSocket::disconnected);
        arrived.wakeOn(m_socket.get(), &QAbstractSocket::errorOccurred);
        m_replyWaiter = [&arrived] { arrived.wake(); };
        co_await arrived.wait();
        m_replyWaiter = nullptr;
    }
    if (!received.isEmpty())
        co_return received;
    qCInfo(lcPrinting).noquote() << "Network printer" << where() << "gave no status reply within" << timeout.count()
                                 << "ms";
    // Without a reply, only the printer's TCP tells that the job got there whole.
    if (!co_await everyByteTaken()) {
        const std::optional<qint64> unacknowledged = m_acknowledgement ? m_acknowledgement->unacknowledged() : std::nullopt;
        qCWarning(lcPrinting).noquote() << "Network printer" << where() << "stopped taking the job with"
                                        << (m_socket ? m_socket->bytesToWrite() : 0) + unacknowledged.value_or(0)
                                        << "bytes not acknowledged";
        throw DeskError(Language::texts().tcpDelaiDepasse(m_host, m_port));
    }
    co_return std::nullopt;
}

qsizetype TcpTransport::neededReplyLength(qsizetype expectedLength, const QByteArray& received) {
    if (expectedLength >= 1)
        return expectedLength;
    if (received.isEmpty())
        return 1;
    // Star automatic status header: bits 1 to 3 are length bits 0 to 2, bit 5 is length bit 3.
    const auto header = static_cast<unsigned>(static_cast<unsigned char>(received.front()));
    const auto announced = static_cast<qsizetype>(((header >> 1) & 7u) + ((header >> 2) & 8u));
    return std::max<qsizetype>(announced, 7);
}

// Stops listening, closes the connection in an orderly way when it can within the close time-out,
// and drops it in any case.
QCoro::Task<> TcpTransport::close() {
    for (const QMetaObject::Connection& subscription : std::as_const(m_subscriptions))
        QObject::disconnect(subscription);
    m_subscriptions.clear();
    m_replyWaiter = nullptr;
    if (!m_socket)
        co_return;
    std::unique_ptr<QTcpSocket, DeleteLater> socket = std::move(m_socket);
    socket->disconnectFromHost();
    if (socket->state() != QAbstractSocket::UnconnectedState) {
        Wakeup closed(kCloseTimeout);
        closed.wakeOn(socket.get(), &QAbstractSocket::disconnected);
        closed.wakeOn(socket.get(), &QAbstractSocket::errorOccurred);
        co_await closed.wait();
    }
    socket->abort();
    // The connection's record goes last: while it is held, the system keeps the connection open.
    m_acknowledgement.reset();
}

std::chrono::milliseconds TcpTransport::deliveryTimeout(qsizetype) const {
    return kStatusTimeout;
}

} // namespace brevalo
