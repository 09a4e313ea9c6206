#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <QtGlobal>
#include <sys/socket.h>
#include <unistd.h>

namespace brevalo {

// A loopback port on which a connection attempt never completes and never fails: the listener's
// accept queue (backlog 0) is already held by one connection that is never accepted, so the system
// drops every further connection request without answering. Nothing leaves the machine.
class FullBacklogListener {
public:
    FullBacklogListener() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_listener, 0) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
        m_full = m_filler >= 0 && ::connect(m_filler, reinterpret_cast<sockaddr*>(&address), length) == 0;
    }
    ~FullBacklogListener() {
        if (m_filler >= 0)
            ::close(m_filler);
        if (m_listener >= 0)
            ::close(m_listener);
    }
    FullBacklogListener(const FullBacklogListener&) = delete;
    FullBacklogListener& operator=(const FullBacklogListener&) = delete;

    // False when the listener or its one queued connection could not be set up.
    bool isFull() const { return m_full; }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
    bool m_full = false;
};

} // namespace brevalo
