#include "services/printing/transports/tcp_acknowledgement.h"

#ifdef Q_OS_LINUX
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace brevalo {

#ifdef Q_OS_LINUX

TcpAcknowledgement::TcpAcknowledgement(qintptr descriptor)
    : m_descriptor(descriptor >= 0 ? ::dup(static_cast<int>(descriptor)) : -1) {}

TcpAcknowledgement::~TcpAcknowledgement() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

std::optional<qint64> TcpAcknowledgement::unacknowledged() const {
    int bytes = 0;
    // SIOCOUTQ: bytes in the send queue, i.e. sent or not, not yet acknowledged by the peer.
    if (m_descriptor < 0 || ::ioctl(m_descriptor, SIOCOUTQ, &bytes) != 0)
        return std::nullopt;
    return bytes;
}

TcpAcknowledgement::PeerEnd TcpAcknowledgement::peerEnd() const {
    if (m_descriptor < 0)
        return PeerEnd::none;
    tcp_info info{};
    socklen_t length = sizeof(info);
    if (::getsockopt(m_descriptor, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
        return PeerEnd::none;
    switch (info.tcpi_state) {
    case TCP_ESTABLISHED:
        return PeerEnd::none;
    case TCP_CLOSE_WAIT: {
        // The printer's FIN arrived and this side has not closed yet (the duplicate holds it).
        const std::optional<qint64> pending = unacknowledged();
        return pending == qint64(0) ? PeerEnd::orderlyWithEverythingAcknowledged : PeerEnd::other;
    }
    default:
        return PeerEnd::other;
    }
}

#else

TcpAcknowledgement::TcpAcknowledgement(qintptr) {}

TcpAcknowledgement::~TcpAcknowledgement() = default;

std::optional<qint64> TcpAcknowledgement::unacknowledged() const {
    return std::nullopt;
}

TcpAcknowledgement::PeerEnd TcpAcknowledgement::peerEnd() const {
    return PeerEnd::none;
}

#endif

} // namespace brevalo
