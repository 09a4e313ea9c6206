#include "services/termination_signals.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSignals, "brevalo.signals")

namespace brevalo {
namespace {

constexpr int kCaught[] = {SIGTERM, SIGINT};

// [0] is written by the handler, [1] read by the event loop. Process-wide because a signal handler
// reaches no object.
int gSocket[2] = {-1, -1};

// Only async-signal-safe calls here. The write end is non-blocking: when a burst of signals fills
// the socket, those already waiting there close the desk all the same. errno is the interrupted
// code's and is put back.
extern "C" void onTerminationSignal(int signalNumber) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(gSocket[0], &byte, 1);
    errno = savedErrno;
}

void closeSockets() {
    for (int& descriptor : gSocket) {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = -1;
    }
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent) {
    if (gSocket[0] >= 0) {
        qCWarning(lcSignals) << "Termination signals are already caught by another object; not again";
        return;
    }
    // Close-on-exec: the desk's child processes (xdg-open) must not inherit the pair.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSocket) != 0) {
        qCWarning(lcSignals).noquote() << QStringLiteral("Cannot catch termination signals: socketpair: %1")
                                              .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    const int flags = ::fcntl(gSocket[0], F_GETFL);
    if (flags < 0 || ::fcntl(gSocket[0], F_SETFL, flags | O_NONBLOCK) != 0) {
        qCWarning(lcSignals).noquote() << QStringLiteral("Cannot catch termination signals: fcntl: %1")
                                              .arg(QString::fromLocal8Bit(std::strerror(errno)));
        closeSockets();
        return;
    }
    m_notifier = new QSocketNotifier(gSocket[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls start again: the rest of the program never sees EINTR from us.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kCaught) {
        if (::sigaction(signalNumber, &action, nullptr) != 0)
            qCWarning(lcSignals).noquote()
                << QStringLiteral("Cannot catch %1: %2")
                       .arg(signalName(signalNumber), QString::fromLocal8Bit(std::strerror(errno)));
    }
}

TerminationSignals::~TerminationSignals() {
    if (!m_notifier)
        return;
    // The default effect comes back before the socket goes, so no handler writes to a closed one.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kCaught)
        ::sigaction(signalNumber, &action, nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    closeSockets();
}

QString TerminationSignals::signalName(int signalNumber) {
    switch (signalNumber) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    default:
        return QString::number(signalNumber);
    }
}

void TerminationSignals::readPending() {
    unsigned char bytes[16];
    const ssize_t count = ::read(gSocket[1], bytes, sizeof bytes);
    for (ssize_t i = 0; i < count; ++i)
        emit received(bytes[i]);
}

} // namespace brevalo
