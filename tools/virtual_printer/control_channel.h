#pragma once

#include <QObject>
#include <QTcpServer>

class QTcpSocket;

namespace brevalo {

class VirtualPrinter;

// A loopback port on which tests change the virtual printer's behaviour while it runs, one
// command per line, one reply line each (see README.md).
class ControlChannel : public QObject {
    Q_OBJECT

public:
    explicit ControlChannel(VirtualPrinter& printer, QObject* parent = nullptr);

    bool listen(quint16 port);
    quint16 port() const { return m_server.serverPort(); }
    QString errorString() const { return m_server.errorString(); }

    // The reply line to one command line, without its line feed.
    QString execute(const QString& line);

private:
    QString chaosReport() const;
    void acceptConnections();
    void readCommands(QTcpSocket* socket);

    VirtualPrinter& m_printer;
    QTcpServer m_server;
};

} // namespace brevalo
