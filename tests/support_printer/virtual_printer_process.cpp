/*
 * Runs the virtual printer as a child process and learns everything from its output. Stdout lines
 * announce the data port, the control port and each job file written; stderr lines are kept as
 * diagnostics. Every batch read emits outputRead(), which wakes the private waitUntil() loop
 * behind start(), waitForJobs() and waitForDiagnostic(). Once start() has seen the ports, it opens
 * the TCP control connection, over which command() sends one line and blocks for one reply line.
 */
#include "support_printer/virtual_printer_process.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTimer>

namespace brevalo {
namespace {

// The command line asks for port 0, so these announcements are the only way to learn the ports the
// system actually gave.
const QRegularExpression kListening(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)$"));
const QRegularExpression kControl(QStringLiteral("^control on 127\\.0\\.0\\.1:(\\d+)$"));
// Only the last field, the job file's path, is captured; the job number, outcome, word and size
// just have to be there.
const QRegularExpression kJob(QStringLiteral("^job \\d+ (?:complete|incomplete) \\w+ \\d+x\\d+ (.+)$"));

} // namespace

VirtualPrinterProcess::VirtualPrinterProcess(QObject* parent)
    : QObject(parent) {
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &VirtualPrinterProcess::readStandardOutput);
    connect(&m_process, &QProcess::readyReadStandardError, this, &VirtualPrinterProcess::readStandardError);
}

// The control connection is dropped at once, without flushing, before the printer is stopped.
VirtualPrinterProcess::~VirtualPrinterProcess() {
    m_control.abort();
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool VirtualPrinterProcess::start(const QStringList& arguments) {
    if (!m_output.isValid()) {
        m_error = QStringLiteral("no temporary output folder: ") + m_output.errorString();
        return false;
    }
    m_process.start(QStringLiteral(BREVALO_VIRTUAL_PRINTER_PATH),
                    QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                QStringLiteral("--control-port"), QStringLiteral("0"),
                                QStringLiteral("--output"), m_output.path()} +
                        arguments);
    if (!m_process.waitForStarted()) {
        m_error = QStringLiteral("the virtual printer did not start: ") + m_process.errorString();
        return false;
    }
    // Waits for the port line or for the process to end; the second m_port test tells the two
    // apart, so an early exit reports the stderr gathered so far.
    if (!waitUntil([this] { return m_port != 0 || m_process.state() == QProcess::NotRunning; },
                   kDefaultWait) ||
        m_port == 0) {
        m_error = QStringLiteral("the virtual printer did not announce its port; stderr: ") +
                  m_diagnostics.join(u'\n');
        return false;
    }
    m_control.connectToHost(QHostAddress::LocalHost, m_controlPort);
    if (!m_control.waitForConnected(static_cast<int>(kDefaultWait.count()))) {
        m_error = QStringLiteral("no control connection: ") + m_control.errorString();
        return false;
    }
    return true;
}

bool VirtualPrinterProcess::setState(const QString& state) {
    // command() trims the reply, so a reply of "ok" with spaces or a line ending still counts.
    return command(QStringLiteral("state ") + state) == u"ok";
}

bool VirtualPrinterProcess::setFault(const QString& fault) {
    return command(QStringLiteral("fault ") + fault) == u"ok";
}

bool VirtualPrinterProcess::setDrainRate(int bytesPerSecond) {
    return command(QStringLiteral("drain-rate %1").arg(bytesPerSecond)) == u"ok";
}

// Gives an empty string when the write or the reply times out. Only a whole line is taken as the
// reply, and each waitForReadyRead gets just the time left on the deadline, so the reply wait as a
// whole stays within kDefaultWait.
QString VirtualPrinterProcess::command(const QString& line) {
    m_control.write((line + u'\n').toUtf8());
    if (!m_control.waitForBytesWritten(static_cast<int>(kDefaultWait.count())))
        return {};
    // The printer is another process: blocking here does not hold up its reply.
    const QDeadlineTimer deadline(kDefaultWait);
    while (!m_control.canReadLine()) {
        if (!m_control.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return {};
    }
    return QString::fromUtf8(m_control.readLine()).trimmed();
}

bool VirtualPrinterProcess::waitForJobs(int count, std::chrono::milliseconds timeout) {
    // Forgotten jobs still count: after forget(3) of five files, waitForJobs(5) holds with the two
    // that remain.
    return waitUntil([this, count] { return m_forgottenJobs + m_jobFiles.size() >= count; }, timeout);
}

// The oldest files go first; squeeze() gives back the list's spare room, and diagnostics are
// cleared whatever `count` is.
void VirtualPrinterProcess::forget(qsizetype count) {
    m_jobFiles.remove(0, count);
    m_jobFiles.squeeze();
    m_forgottenJobs += count;
    m_diagnostics = {};
}

bool VirtualPrinterProcess::waitForDiagnostic(const QString& fragment, std::chrono::milliseconds timeout) {
    return waitUntil(
        [this, &fragment] {
            return std::any_of(m_diagnostics.cbegin(), m_diagnostics.cend(),
                               [&fragment](const QString& line) { return line.contains(fragment); });
        },
        timeout);
}

// Checked first so that a condition already met runs no loop. The nested loop ends at the timeout,
// when the process finishes, or when output was read and done() then holds; the result is done()
// asked afresh, so a condition met just as time ran out still gives true.
bool VirtualPrinterProcess::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &VirtualPrinterProcess::outputRead, &loop, [&] {
        if (done())
            loop.quit();
    });
    connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
    deadline.start(timeout);
    loop.exec();
    return done();
}

void VirtualPrinterProcess::readStandardOutput() {
    // The two channels share one QProcess read buffer switch, so each slot selects its channel
    // before reading.
    m_process.setReadChannel(QProcess::StandardOutput);
    // Only whole lines are taken; a partial line stays buffered until a later readyRead brings its
    // end.
    while (m_process.canReadLine()) {
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        if (const QRegularExpressionMatch job = kJob.match(line); job.hasMatch())
            m_jobFiles << job.captured(1);
        else if (const QRegularExpressionMatch listening = kListening.match(line); listening.hasMatch())
            m_port = static_cast<quint16>(listening.captured(1).toUInt());
        else if (const QRegularExpressionMatch control = kControl.match(line); control.hasMatch())
            m_controlPort = static_cast<quint16>(control.captured(1).toUInt());
    }
    // Emitted after every batch, matched or not, so every waiting loop asks its condition again.
    emit outputRead();
}

void VirtualPrinterProcess::readStandardError() {
    m_process.setReadChannel(QProcess::StandardError);
    while (m_process.canReadLine())
        m_diagnostics << QString::fromUtf8(m_process.readLine()).trimmed();
    emit outputRead();
}

} // namespace brevalo
