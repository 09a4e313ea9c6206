#pragma once

#include <chrono>
#include <functional>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace brevalo {

// brevalo-virtual-printer run for one test: system-chosen loopback ports, its own temporary output
// folder, and its control channel to change state and fault while it runs. Stops it when destroyed.
class VirtualPrinterProcess : public QObject {
    Q_OBJECT

public:
    // Long enough for a loaded machine; a wait that ends early is the normal case.
    static constexpr std::chrono::milliseconds kDefaultWait{10000};

    explicit VirtualPrinterProcess(QObject* parent = nullptr);
    ~VirtualPrinterProcess() override;

    // Starts the printer; `arguments` are added to its command line (for example
    // {"--state", "paper-out"}). False, with errorString(), when it did not come up.
    bool start(const QStringList& arguments = {});
    QString errorString() const { return m_error; }

    quint16 port() const { return m_port; }
    quint16 controlPort() const { return m_controlPort; }
    QString outputPath() const { return m_output.path(); }
    // The printer's process id while it runs, else 0 (to watch its memory over a long run).
    qint64 processId() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }

    // Control commands; true when the printer answered "ok".
    bool setState(const QString& state);
    bool setFault(const QString& fault);
    bool setDrainRate(int bytesPerSecond);
    // Sends one control command line and returns the reply line, empty when none came in time.
    QString command(const QString& line);

    // The PNG files written so far, in the order the printer announced them, less those forgotten.
    QStringList jobFiles() const { return m_jobFiles; }
    // Processes events until `count` jobs have been written in all (forgotten ones included) or the
    // time is up; true when they have.
    bool waitForJobs(int count, std::chrono::milliseconds timeout = kDefaultWait);
    // Drops the first `count` job files of jobFiles() and every diagnostic line so far, so that a
    // long run's record of the printer stays the size of what it still looks at.
    void forget(qsizetype count);

    // The printer's stderr lines so far (bytes not understood, faults acted on).
    QStringList diagnostics() const { return m_diagnostics; }
    bool waitForDiagnostic(const QString& fragment, std::chrono::milliseconds timeout = kDefaultWait);

signals:
    void outputRead();

private:
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    void readStandardOutput();
    void readStandardError();

    QProcess m_process;
    QTemporaryDir m_output;
    QTcpSocket m_control;
    QString m_error;
    quint16 m_port = 0;
    quint16 m_controlPort = 0;
    QStringList m_jobFiles;
    qsizetype m_forgottenJobs = 0;
    QStringList m_diagnostics;
};

} // namespace brevalo
