#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace brevalo {

// A private CUPS server for one test: its own configuration, spool and socket in a temporary folder,
// never the system's. start() points this process's CUPS clients (CUPS_SERVER, CUPS_SERVERROOT for
// the user's options) at it; stopped when destroyed.
class CupsServerProcess {
public:
    CupsServerProcess() = default;
    ~CupsServerProcess();
    CupsServerProcess(const CupsServerProcess&) = delete;
    CupsServerProcess& operator=(const CupsServerProcess&) = delete;

    // False, with errorString(), when cupsd did not come up.
    bool start();
    QString errorString() const { return m_error; }
    QString socketPath() const { return m_folder.filePath(QStringLiteral("cups.sock")); }
    QString folder() const { return m_folder.path(); }

    // A queue passing jobs through untouched to a TCP port on this computer.
    bool addRawQueue(const QString& name, quint16 port);
    // A raw queue whose printer is played by tests/support_printer/test_printer_backend: each job is
    // written to `folder` as job-ID, and the files no-paper, slow and stop in `folder` play its
    // troubles (see the script).
    bool addTestPrinterQueue(const QString& name, const QString& folder);
    // A queue with a PCL laser driver writing what its filters make to `outputFile`.
    bool addDriverQueue(const QString& name, const QString& outputFile);
    bool setDefault(const QString& name);
    // Runs one of the CUPS administration commands (lpadmin, cupsdisable, cupsreject, lpstat…)
    // against this server; false, with errorString(), when it fails.
    bool admin(const QString& program, const QStringList& arguments, QString* output = nullptr);

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_error;
};

} // namespace brevalo
