/*
 * A line-based command server on the loopback interface that changes a VirtualPrinter while it
 * runs. acceptConnections parents each socket to the channel and routes its readyRead to
 * readCommands. readCommands takes complete lines, passes each non-blank one to execute and writes
 * back one reply line. execute matches on the command word and the word count, checks arguments
 * before touching the printer, and returns "ok", a value, or an "error: " line.
 */
#include "control_channel.h"

#include "virtual_printer.h"

#include <QTcpSocket>

namespace brevalo {
namespace {

// The longest line accepted. A partial line longer than this, with no line feed yet, ends the
// connection.
constexpr qint64 kLongestLine = 1024;

QString error(const QString& why) {
    return QStringLiteral("error: ") + why;
}

} // namespace

ControlChannel::ControlChannel(VirtualPrinter& printer, QObject* parent)
    : QObject(parent)
    , m_printer(printer) {
    connect(&m_server, &QTcpServer::newConnection, this, &ControlChannel::acceptConnections);
}

bool ControlChannel::listen(quint16 port) {
    // Listens on loopback only; port 0 lets the system choose, and port() then reports the choice.
    return m_server.listen(QHostAddress::LocalHost, port);
}

void ControlChannel::acceptConnections() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Parenting to the channel deletes sockets still open when the channel goes; deleteLater
        // on disconnect frees the others.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readCommands(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void ControlChannel::readCommands(QTcpSocket* socket) {
    // Only whole lines are taken; a trailing partial line waits for the next readyRead.
    while (socket->canReadLine()) {
        const QString line = QString::fromUtf8(socket->readLine(kLongestLine)).trimmed();
        if (!line.isEmpty())
            socket->write((execute(line) + u'\n').toUtf8());
    }
    // Whatever is left after all complete lines has no line feed. Beyond 1024 bytes it can never
    // become an acceptable line, so the peer gets an error and is disconnected.
    if (socket->bytesAvailable() > kLongestLine) {
        socket->write((error(QStringLiteral("line too long")) + u'\n').toUtf8());
        socket->disconnectFromHost();
    }
}

QString ControlChannel::chaosReport() const {
    // An example reply is "share 0.25 refuse 2 close-mid-job 1 silent-status 0 cover-open 0", with
    // the four kinds always listed in this order.
    QString report = QStringLiteral("share %1").arg(m_printer.chaosShare());
    for (const QString& kind : {QStringLiteral("refuse"), QStringLiteral("close-mid-job"),
                                QStringLiteral("silent-status"), QStringLiteral("cover-open")})
        report += QStringLiteral(" %1 %2").arg(kind).arg(m_printer.chaosPlayed().value(kind));
    return report;
}

QString ControlChannel::execute(const QString& line) {
    // Runs of spaces count as one. Extra words change the word count, so "jobs 3" falls through to
    // the unknown-command reply.
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    const QString command = words.value(0);
    const QString argument = words.value(1);
    const QString ok = QStringLiteral("ok");

    if (command == u"state" && words.size() == 2) {
        const std::optional<PrinterState> state = printerStateNamed(argument);
        if (!state)
            return error(
                QStringLiteral("unknown state %1; one of %2").arg(argument, printerStateNames().join(u' ')));
        m_printer.setState(*state);
        return ok;
    }
    if (command == u"fault" && words.size() == 2) {
        const std::optional<PrinterFault> fault = printerFaultNamed(argument);
        if (!fault)
            return error(
                QStringLiteral("unknown fault %1; one of %2").arg(argument, printerFaultNames().join(u' ')));
        // The fault is set either way; a false return is reported as a failed re-listen on the
        // printer's current port.
        if (!m_printer.setFault(*fault))
            return error(
                QStringLiteral("fault set, but listening again on port %1 failed").arg(m_printer.port()));
        return ok;
    }
    if (command == u"drain-rate" && words.size() == 2) {
        bool isNumber = false;
        const int rate = argument.toInt(&isNumber);
        if (!isNumber || rate < 1)
            return error(QStringLiteral("drain rate must be a number of bytes per second, at least 1"));
        m_printer.setDrainRate(rate);
        return ok;
    }
    if (command == u"chaos" && words.size() == 1)
        return chaosReport();
    // "off" is checked before the share is parsed, because it is not a number and would otherwise
    // fail as a bad share.
    if (command == u"chaos" && words.size() == 2 && argument == u"off") {
        // Off means a share of 0 with seed 0.
        m_printer.setChaos(0, 0);
        return ok;
    }
    if (command == u"chaos" && (words.size() == 2 || words.size() == 3)) {
        bool isShare = false;
        const double share = argument.toDouble(&isShare);
        if (!isShare || share < 0 || share > 1)
            return error(QStringLiteral("chaos wants a share from 0 to 1, or off"));
        bool isSeed = true;
        // Without a third word the seed is 1, the same default as --chaos-seed.
        const uint seed = words.size() == 3 ? words.at(2).toUInt(&isSeed) : 1u;
        if (!isSeed)
            return error(QStringLiteral("the chaos seed must be a whole number"));
        m_printer.setChaos(share, seed);
        return ok;
    }
    if (command == u"jobs" && words.size() == 1)
        return QString::number(m_printer.jobCount());
    if (command == u"received" && words.size() == 1)
        return QString::number(m_printer.bytesReceived());
    if (command == u"show" && words.size() == 1)
        return QStringLiteral("state %1 fault %2 drain-rate %3 jobs %4 received %5 chaos %6")
            .arg(nameOf(m_printer.state()), nameOf(m_printer.fault()))
            .arg(m_printer.drainRate())
            .arg(m_printer.jobCount())
            .arg(m_printer.bytesReceived())
            .arg(m_printer.chaosShare());
    // The whole line is echoed back, so an unexpected word count on a known command also lands
    // here.
    return error(QStringLiteral("unknown command \"%1\"; commands: state NAME, fault NAME, drain-rate N, "
                                "chaos [SHARE [SEED] | off], jobs, received, show")
                     .arg(line));
}

} // namespace brevalo
