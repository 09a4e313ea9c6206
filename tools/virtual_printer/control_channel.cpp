#include "control_channel.h"

#include "virtual_printer.h"

#include <QTcpSocket>

namespace brevalo {
namespace {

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
    return m_server.listen(QHostAddress::LocalHost, port);
}

void ControlChannel::acceptConnections() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readCommands(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void ControlChannel::readCommands(QTcpSocket* socket) {
    while (socket->canReadLine()) {
        const QString line = QString::fromUtf8(socket->readLine(kLongestLine)).trimmed();
        if (!line.isEmpty())
            socket->write((execute(line) + u'\n').toUtf8());
    }
    if (socket->bytesAvailable() > kLongestLine) {
        socket->write((error(QStringLiteral("line too long")) + u'\n').toUtf8());
        socket->disconnectFromHost();
    }
}

QString ControlChannel::execute(const QString& line) {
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
    if (command == u"jobs" && words.size() == 1)
        return QString::number(m_printer.jobCount());
    if (command == u"received" && words.size() == 1)
        return QString::number(m_printer.bytesReceived());
    if (command == u"show" && words.size() == 1)
        return QStringLiteral("state %1 fault %2 drain-rate %3 jobs %4 received %5")
            .arg(nameOf(m_printer.state()), nameOf(m_printer.fault()))
            .arg(m_printer.drainRate())
            .arg(m_printer.jobCount())
            .arg(m_printer.bytesReceived());
    return error(
        QStringLiteral("unknown command \"%1\"; commands: state NAME, fault NAME, drain-rate N, jobs, "
                       "received, show")
            .arg(line));
}

} // namespace brevalo
