#pragma once

#include "job_decoder.h"
#include "virtual_printer.h"

#include <QObject>
#include <QTimer>

class QTcpSocket;

namespace brevalo {

// One client of the virtual printer, from accept to close; deletes itself when the client is gone.
class PrinterConnection : public QObject {
    Q_OBJECT

public:
    // Takes ownership of `socket`. `mishap` is what chaos drew for this connection; it lasts while
    // chaos stays on.
    PrinterConnection(int number, QTcpSocket* socket, VirtualPrinter& printer, Mishap mishap = {});

private:
    PrinterFault fault() const;
    PrinterState state() const;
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
    Mishap m_mishap;
    JobDecoder m_decoder;
    QTimer m_drainTimer;
    bool m_dropRequested = false;
    bool m_drainAnnounced = false;
    bool m_finished = false;
};

} // namespace brevalo
