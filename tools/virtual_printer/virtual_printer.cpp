#include "virtual_printer.h"

#include "console.h"
#include "printer_connection.h"

#include <cstring>
#include <QImage>
#include <QSaveFile>

namespace brevalo {
namespace {

// A black-and-white image whose bits are the rows as received: 1 bits black, leftmost dot first.
QImage imageOf(const DecodedJob& job) {
    QImage image(job.widthDots(), static_cast<int>(job.rows.size()), QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    for (std::size_t row = 0; row < job.rows.size(); ++row) {
        const QByteArray& bits = job.rows[row];
        std::memcpy(image.scanLine(static_cast<int>(row)), bits.constData(),
                    static_cast<std::size_t>(bits.size()));
    }
    return image;
}

} // namespace

VirtualPrinter::VirtualPrinter(const QDir& output, QObject* parent)
    : QObject(parent)
    , m_output(output) {
    connect(&m_server, &QTcpServer::newConnection, this, &VirtualPrinter::acceptConnections);
}

bool VirtualPrinter::listen(quint16 port) {
    if (!m_server.listen(QHostAddress::LocalHost, port))
        return false;
    m_port = m_server.serverPort();
    return true;
}

void VirtualPrinter::setState(PrinterState state) {
    m_state = state;
    emit behaviourChanged();
}

bool VirtualPrinter::setFault(PrinterFault fault) {
    m_fault = fault;
    bool listening = true;
    if (fault == PrinterFault::Refuse) {
        m_server.close();
    } else if (!m_server.isListening()) {
        listening = m_server.listen(QHostAddress::LocalHost, m_port);
        if (!listening)
            complainLine(QStringLiteral("cannot listen again on 127.0.0.1:%1: %2")
                             .arg(m_port)
                             .arg(m_server.errorString()));
    }
    emit behaviourChanged();
    return listening;
}

void VirtualPrinter::setDrainRate(int bytesPerSecond) {
    m_drainRate = std::max(1, bytesPerSecond);
    emit behaviourChanged();
}

void VirtualPrinter::acceptConnections() {
    while (QTcpSocket* socket = m_server.nextPendingConnection())
        new PrinterConnection(++m_connectionCount, socket, *this); // owned by this printer, as its child
}

void VirtualPrinter::recordJob(int connection, const DecodedJob& job) {
    if (job.widthDots() == 0) {
        complainLine(
            QStringLiteral("connection %1, offset %2: a job of %3 empty raster rows; nothing to print")
                .arg(connection)
                .arg(job.startOffset)
                .arg(job.rows.size()));
        return;
    }
    const int number = ++m_jobCount;
    const QImage image = imageOf(job);
    const QString name =
        QStringLiteral("job-%1-%2%3.png")
            .arg(number, 4, 10, QLatin1Char('0'))
            .arg(nameOf(job.language), job.complete ? QString() : QStringLiteral("-incomplete"));
    const QString path = m_output.absoluteFilePath(name);
    // Written aside and renamed, so that whoever reads the announced file never sees half of it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        complainLine(QStringLiteral("connection %1: job %2 (%3 rows) could not be written to %4: %5")
                         .arg(connection)
                         .arg(number)
                         .arg(job.rows.size())
                         .arg(path, file.errorString()));
        return;
    }
    sayLine(QStringLiteral("job %1 %2 %3 %4x%5 %6")
                .arg(number)
                .arg(job.complete ? QStringLiteral("complete") : QStringLiteral("incomplete"),
                     nameOf(job.language))
                .arg(image.width())
                .arg(image.height())
                .arg(path));
}

} // namespace brevalo
