/*
 * Sets up a CUPS daemon of its own inside a QTemporaryDir. start() builds the folder tree, links
 * the system's filter programs and backends beside a copied test backend, writes the configuration
 * files, launches cupsd and polls until its Unix socket appears, then points this process's CUPS
 * environment at that socket. The queue helpers and setDefault() all go through admin(), which
 * runs a CUPS tool aimed at the socket and keeps its stderr in errorString() on failure. start()
 * has to succeed before any admin() call, since the tools connect to the socket it waits for. The
 * destructor stops cupsd, killing it if it lingers.
 */
#include "support_printer/cups_server_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace brevalo {
namespace {

// True only when the file opened and every UTF-8 byte of the text was written; the file closes
// when `file` goes out of scope.
bool writeFile(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

// Nothing to do when cupsd never started or has already exited; otherwise it gets terminate() and
// five seconds, then kill() and five more, so it has ended before the members, the temporary
// folder among them, are destroyed.
CupsServerProcess::~CupsServerProcess() {
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

bool CupsServerProcess::start() {
    // Every path below lives in this folder, so nothing can go on without it.
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no temporary folder: ") + m_folder.errorString();
        return false;
    }
    const QDir root(m_folder.path());
    // These are the folders that cups-files.conf names below; bin/backend is made as a real folder
    // rather than a link.
    for (const char* sub : {"spool", "tmp", "state", "cache", "log", "bin/backend"})
        root.mkpath(QString::fromLatin1(sub));
    // The system's programs, with the test printer's backend among the backends. cupsd runs a
    // backend readable by root alone as root, so the script may write where the test reads.
    const QDir system(QStringLiteral("/usr/lib/cups"));
    // Each system subfolder except backend is linked whole under bin; backend is handled file by
    // file so the test backend can sit beside links to the system's own backends.
    for (const QString& sub : system.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (sub != u"backend")
            QFile::link(system.filePath(sub), root.filePath(QStringLiteral("bin/") + sub));
    }
    const QDir backends(system.filePath(QStringLiteral("backend")));
    for (const QString& backend : backends.entryList(QDir::Files))
        QFile::link(backends.filePath(backend), root.filePath(QStringLiteral("bin/backend/") + backend));
    const QString testBackend = root.filePath(QStringLiteral("bin/backend/brevalo-test"));
    // Without this copy a queue using the brevalo-test: device would have no backend to run, so
    // start() stops here.
    if (!QFile::copy(QStringLiteral(BREVALO_TEST_PRINTER_BACKEND), testBackend) ||
        !QFile::setPermissions(testBackend,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        m_error = QStringLiteral("cannot install the test printer's backend in ") + root.path();
        return false;
    }
    QFile::setPermissions(root.filePath(QStringLiteral("tmp")), QFileDevice::Permissions(0x7777));
    // cupsd reads and writes only inside the folder; file: devices let a driver queue write its
    // output where the test reads it.
    const bool written =
        writeFile(root.filePath(QStringLiteral("cupsd.conf")),
                  QStringLiteral("Listen %1\nWebInterface No\nBrowsing No\nLogLevel info\nMaxJobTime 60\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n")
                      .arg(socketPath())) &&
        writeFile(root.filePath(QStringLiteral("cups-files.conf")),
                  QStringLiteral("SystemGroup root\nServerRoot %1\nServerBin %1/bin\nRequestRoot %1/spool\n"
                                 "TempDir %1/tmp\nStateDir %1/state\nCacheDir %1/cache\nErrorLog %1/log/error_log\n"
                                 "AccessLog %1/log/access_log\nPageLog %1/log/page_log\nPrintcap %1/printcap\nFileDevice Yes\n")
                      .arg(root.path())) &&
        writeFile(root.filePath(QStringLiteral("client.conf")), QStringLiteral("ServerName %1\n").arg(socketPath()));
    if (!written) {
        m_error = QStringLiteral("cannot write the CUPS configuration in ") + root.path();
        return false;
    }
    // cupsd's stderr goes straight to the test's own stderr, while its stdout stays with m_daemon.
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -f keeps cupsd in the foreground so that m_daemon tracks the daemon itself; -c and -s name
    // the two files written above.
    m_daemon.start(QStringLiteral("cupsd"), {QStringLiteral("-f"), QStringLiteral("-c"),
                                             root.filePath(QStringLiteral("cupsd.conf")), QStringLiteral("-s"),
                                             root.filePath(QStringLiteral("cups-files.conf"))});
    if (!m_daemon.waitForStarted()) {
        m_error = QStringLiteral("cupsd did not start: ") + m_daemon.errorString();
        return false;
    }
    // cupsd is ready only once its socket file exists: polled every 50 ms for up to ten seconds,
    // giving up early when the daemon has already exited.
    const QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(socketPath())) {
        if (deadline.hasExpired() || m_daemon.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("cupsd did not open its socket ") + socketPath();
            return false;
        }
        QThread::msleep(50);
    }
    // The clients of this process (libcups in the desk's code) follow these; the user's own options
    // (a default printer in lpoptions) are read from the folder, not from the machine.
    qputenv("CUPS_SERVER", socketPath().toUtf8());
    qputenv("CUPS_SERVERROOT", root.path().toUtf8());
    // LPDEST and PRINTER would otherwise name a destination ahead of the default set with
    // setDefault().
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    qputenv("HOME", root.path().toUtf8());
    return true;
}

bool CupsServerProcess::addRawQueue(const QString& name, quint16 port) {
    return admin(QStringLiteral("lpadmin"),
                 {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                  QStringLiteral("socket://127.0.0.1:%1").arg(port), QStringLiteral("-m"), QStringLiteral("raw")});
}

bool CupsServerProcess::addTestPrinterQueue(const QString& name, const QString& folder) {
    // The brevalo-test: scheme selects the backend that start() copied into bin/backend, and the
    // folder travels in the device URI for that script to use.
    return admin(QStringLiteral("lpadmin"),
                 {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                  QStringLiteral("brevalo-test:") + folder, QStringLiteral("-m"), QStringLiteral("raw")});
}

bool CupsServerProcess::addDriverQueue(const QString& name, const QString& outputFile) {
    return admin(QStringLiteral("lpadmin"),
                 {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                  QStringLiteral("file://") + outputFile, QStringLiteral("-m"),
                  QStringLiteral("drv:///sample.drv/generpcl.ppd")});
}

bool CupsServerProcess::setDefault(const QString& name) {
    return admin(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

// Every tool gets -h and the socket path before its own arguments, so it reaches this server
// rather than the system's. A 30 s timeout, a crash or a non-zero exit all count as failure, with
// the command line and stderr kept in m_error; stdout is read only on success and only when output
// is given.
bool CupsServerProcess::admin(const QString& program, const QStringList& arguments, QString* output) {
    QProcess command;
    command.start(program, QStringList{QStringLiteral("-h"), socketPath()} + arguments);
    if (!command.waitForFinished(30000) || command.exitStatus() != QProcess::NormalExit || command.exitCode() != 0) {
        m_error = QStringLiteral("%1 %2 failed: %3")
                      .arg(program, arguments.join(u' '), QString::fromLocal8Bit(command.readAllStandardError()));
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(command.readAllStandardOutput());
    return true;
}

} // namespace brevalo
