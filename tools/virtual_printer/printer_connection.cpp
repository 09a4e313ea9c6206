#include "printer_connection.h"

#include "console.h"

#include <algorithm>
#include <chrono>
#include <QTcpSocket>
#include <sys/socket.h>

using namespace std::chrono_literals;

namespace brevalo {
namespace {

constexpr std::chrono::milliseconds kDrainTick = 50ms;

qint64 drainChunk(int bytesPerSecond) {
    return std::max<qint64>(1, qint64{bytesPerSecond} * kDrainTick.count() / 1000);
}

} // namespace

PrinterConnection::PrinterConnection(int number, QTcpSocket* socket, VirtualPrinter& printer, Mishap mishap)
    : QObject(&printer)
    , m_number(number)
    , m_socket(socket)
    , m_printer(printer)
    , m_mishap(mishap)
    , m_decoder({
          .statusRequested = [this](StatusRequest request) { answer(request); },
          .jobEnded = [this](DecodedJob job) { m_printer.recordJob(m_number, job); },
          .rowAdded = [this](const DecodedJob&) { onRowAdded(); },
          .reported = [this](qint64 offset, const QString& problem) { log(offset, problem); },
      }) {
    m_decoder.setOnlyLanguage(m_printer.onlyLanguage());
    m_socket->setParent(this);
    m_drainTimer.setInterval(kDrainTick);
    connect(&m_drainTimer, &QTimer::timeout, this, &PrinterConnection::drainSome);
    connect(m_socket, &QTcpSocket::readyRead, this, &PrinterConnection::readAvailable);
    connect(m_socket, &QTcpSocket::disconnected, this, &PrinterConnection::onDisconnected);
    connect(&m_printer, &VirtualPrinter::behaviourChanged, this, &PrinterConnection::adaptToBehaviour);
    if (m_mishap.fault)
        log(0, QStringLiteral("fault %1 for this connection (chaos)").arg(nameOf(*m_mishap.fault)));
    if (m_mishap.state)
        log(0, QStringLiteral("state %1 for this connection (chaos)").arg(nameOf(*m_mishap.state)));
    adaptToBehaviour();
}

PrinterFault PrinterConnection::fault() const {
    return m_mishap.fault && m_printer.chaosOn() ? *m_mishap.fault : m_printer.fault();
}

PrinterState PrinterConnection::state() const {
    return m_mishap.state && m_printer.chaosOn() ? *m_mishap.state : m_printer.state();
}

void PrinterConnection::adaptToBehaviour() {
    if (m_finished)
        return;
    if (fault() == PrinterFault::SlowDrain) {
        // A small read buffer makes the socket stop reading from the system, so the sender's
        // writes back up as with a printer whose input buffer is full.
        m_socket->setReadBufferSize(drainChunk(m_printer.drainRate()));
        if (!m_drainTimer.isActive())
            m_drainTimer.start();
        return;
    }
    m_drainTimer.stop();
    m_socket->setReadBufferSize(0);
    readAvailable();
}

void PrinterConnection::readAvailable() {
    if (m_finished || m_drainTimer.isActive())
        return;
    const QByteArray bytes = m_socket->readAll();
    if (!bytes.isEmpty())
        decode(bytes);
}

void PrinterConnection::drainSome() {
    if (m_finished)
        return;
    const QByteArray bytes = m_socket->read(drainChunk(m_printer.drainRate()));
    if (bytes.isEmpty())
        return;
    if (!m_drainAnnounced) {
        m_drainAnnounced = true;
        log(m_decoder.offset(), QStringLiteral("reading slowly, %1 bytes a second (fault slow-drain)")
                                    .arg(m_printer.drainRate()));
    }
    decode(bytes);
}

void PrinterConnection::decode(const QByteArray& bytes) {
    m_printer.countReceived(bytes.size());
    m_decoder.feed(bytes);
    if (m_dropRequested)
        dropMidJob();
}

void PrinterConnection::answer(StatusRequest request) {
    if (fault() == PrinterFault::SilentStatus) {
        log(m_decoder.offset(), QStringLiteral("status request left unanswered (fault silent-status)"));
        return;
    }
    m_socket->write(statusReply(state(), request));
}

// The first raster row of a job is the middle of that job.
void PrinterConnection::onRowAdded() {
    if (fault() != PrinterFault::CloseMidJob || m_dropRequested)
        return;
    m_dropRequested = true;
    m_decoder.halt();
}

void PrinterConnection::dropMidJob() {
    const qint64 unread = m_decoder.abandon() + m_socket->bytesAvailable();
    log(m_decoder.offset(), QStringLiteral("connection dropped in the middle of a job (fault close-mid-job); "
                                           "%1 bytes already received were not decoded")
                                .arg(unread));
    m_finished = true;
    m_drainTimer.stop();
    // A reset rather than an orderly close, as with a printer that lost power or rebooted: the
    // sender's next write fails, and what it sent is not acknowledged as read. A plain close resets
    // only when unread bytes are left in the system, and this printer may have read them all, so
    // the lingering time is set to zero, which always resets.
    const linger reset{1, 0};
    ::setsockopt(static_cast<int>(m_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
    m_socket->abort();
    deleteLater();
}

void PrinterConnection::onDisconnected() {
    if (!m_finished) {
        decode(m_socket->readAll());
        if (!m_finished)
            m_decoder.endOfStream();
        m_finished = true;
    }
    m_drainTimer.stop();
    deleteLater();
}

void PrinterConnection::log(qint64 offset, const QString& problem) const {
    complainLine(QStringLiteral("connection %1, offset %2: %3").arg(m_number).arg(offset).arg(problem));
}

} // namespace brevalo
