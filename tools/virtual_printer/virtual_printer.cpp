#include "virtual_printer.h"

#include "console.h"
#include "printer_connection.h"

#include <array>
#include <cstring>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSaveFile>
#include <QTcpSocket>

namespace brevalo {
namespace {

// How long a refusal played by chaos keeps the port closed: long enough for the sender's next
// attempt to meet a closed port, short enough for a later job to get through.
constexpr int kChaosRefusalMs = 150;

enum class MishapKind { Refuse, CloseMidJob, SilentStatus, CoverOpen };
constexpr std::array<MishapKind, 4> kMishaps{MishapKind::Refuse, MishapKind::CloseMidJob,
                                             MishapKind::SilentStatus, MishapKind::CoverOpen};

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

// Bytes taken for text, drawn as a printer's character generator draws them: 48 characters a line
// on 576 dots, line feeds starting a new line, other control bytes as a dot. Only the first lines are
// drawn: a real printer would go on for metres.
QImage textImageOf(const QByteArray& text) {
    constexpr int kWidth = 576;
    constexpr int kColumns = 48;
    constexpr int kLineHeight = 24;
    constexpr int kMostLines = 60;
    QStringList lines{QString()};
    for (const char byte : text) {
        const auto code = static_cast<unsigned char>(byte);
        if (code == '\n') {
            lines.append(QString());
        } else {
            if (lines.last().size() == kColumns)
                lines.append(QString());
            lines.last().append(code < 32 || (code >= 127 && code < 160) ? QChar(u'.') : QChar(code));
        }
        if (lines.size() > kMostLines)
            break;
    }
    lines = lines.mid(0, kMostLines);
    QImage image(kWidth, static_cast<int>(lines.size()) * kLineHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (qsizetype line = 0; line < lines.size(); ++line)
        painter.drawText(QRect(0, static_cast<int>(line) * kLineHeight, kWidth, kLineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, lines.at(line));
    painter.end();
    return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

} // namespace

VirtualPrinter::VirtualPrinter(const QDir& output, QObject* parent)
    : QObject(parent)
    , m_output(output) {
    connect(&m_server, &QTcpServer::newConnection, this, &VirtualPrinter::acceptConnections);
    m_refusalEnd.setSingleShot(true);
    m_refusalEnd.setInterval(kChaosRefusalMs);
    connect(&m_refusalEnd, &QTimer::timeout, this, [this] {
        if (m_fault != PrinterFault::Refuse)
            listenAgain();
    });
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
    } else {
        m_refusalEnd.stop();
        listening = listenAgain();
    }
    emit behaviourChanged();
    return listening;
}

bool VirtualPrinter::listenAgain() {
    if (m_server.isListening())
        return true;
    if (m_server.listen(QHostAddress::LocalHost, m_port))
        return true;
    complainLine(
        QStringLiteral("cannot listen again on 127.0.0.1:%1: %2").arg(m_port).arg(m_server.errorString()));
    return false;
}

void VirtualPrinter::setChaos(double share, quint32 seed) {
    if (share <= 0) {
        m_chaos.reset();
        // A refusal under way ends with chaos.
        if (m_refusalEnd.isActive()) {
            m_refusalEnd.stop();
            if (m_fault != PrinterFault::Refuse)
                listenAgain();
        }
    } else {
        m_chaos = Chaos{std::min(share, 1.0), std::mt19937(seed)};
    }
    emit behaviourChanged();
}

Mishap VirtualPrinter::drawMishap() {
    if (!m_chaos)
        return {};
    // Both draws are made for every connection, so that a seed replays the same mishaps.
    const double draw = std::uniform_real_distribution<double>(0.0, 1.0)(m_chaos->random);
    const MishapKind kind =
        kMishaps.at(std::uniform_int_distribution<std::size_t>(0, kMishaps.size() - 1)(m_chaos->random));
    if (draw >= m_chaos->share)
        return {};
    switch (kind) {
    case MishapKind::Refuse:
        ++m_chaosPlayed[nameOf(PrinterFault::Refuse)];
        return {PrinterFault::Refuse, std::nullopt};
    case MishapKind::CloseMidJob:
        ++m_chaosPlayed[nameOf(PrinterFault::CloseMidJob)];
        return {PrinterFault::CloseMidJob, std::nullopt};
    case MishapKind::SilentStatus:
        ++m_chaosPlayed[nameOf(PrinterFault::SilentStatus)];
        return {PrinterFault::SilentStatus, std::nullopt};
    case MishapKind::CoverOpen:
        ++m_chaosPlayed[nameOf(PrinterState::CoverOpen)];
        return {std::nullopt, PrinterState::CoverOpen};
    }
    return {};
}

void VirtualPrinter::refuseForAMoment() {
    m_server.close();
    m_refusalEnd.start();
}

void VirtualPrinter::setDrainRate(int bytesPerSecond) {
    m_drainRate = std::max(1, bytesPerSecond);
    emit behaviourChanged();
}

void VirtualPrinter::acceptConnections() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        const int number = ++m_connectionCount;
        const Mishap mishap = drawMishap();
        if (mishap.fault == PrinterFault::Refuse) {
            // The system accepted it before the printer could refuse: it is reset unread, and the
            // port stays closed for a moment, so that the next attempts are refused outright.
            complainLine(QStringLiteral("connection %1: reset unread, port closed for %2 ms (chaos refuse)")
                             .arg(number)
                             .arg(kChaosRefusalMs));
            // The port closes before the reset goes out: a sender that retries at once must meet it closed.
            refuseForAMoment();
            socket->abort();
            socket->deleteLater();
            continue;
        }
        new PrinterConnection(number, socket, *this, mishap); // owned by this printer, as its child
    }
}

void VirtualPrinter::recordJob(int connection, const DecodedJob& job) {
    const bool text = job.language == JobLanguage::Text;
    if (!text && job.widthDots() == 0) {
        complainLine(
            QStringLiteral("connection %1, offset %2: a job of %3 empty raster rows; nothing to print")
                .arg(connection)
                .arg(job.startOffset)
                .arg(job.rows.size()));
        return;
    }
    const int number = ++m_jobCount;
    const QImage image = text ? textImageOf(job.text) : imageOf(job);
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
