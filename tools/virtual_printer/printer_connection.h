#pragma once

#include "job_decoder.h"

#include <QObject>
#include <QTimer>

class QTcpSocket;

namespace brevalo {

class VirtualPrinter;

// One client of the virtual printer, from accept to close; deletes itself when the client is gone.
class PrinterConnection : public QObject {
    Q_OBJECT

public:
    // Takes ownership of `socket`.
    PrinterConnection(int number, QTcpSocket* socket, VirtualPrinter& printer);

private:
    void adaptToBehaviour();
    void readAvailable();
    void drainSome();
    void decode(const QByteArray& bytes);
    void answer(StatusRequest request);
    void onRowAdded();
    void dropMidJob();
    void onDisconnected();
    void log(qint64 offset, const QString& problem) const;

    int m_number;
    QTcpSocket* m_socket;
    VirtualPrinter& m_printer;
    JobDecoder m_decoder;
    QTimer m_drainTimer;
    bool m_dropRequested = false;
    bool m_drainAnnounced = false;
    bool m_finished = false;
};

} // namespace brevalo
