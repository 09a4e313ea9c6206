#pragma once

#include "support/desk_home.h"
#include "support/virtual_display.h"

#include <chrono>
#include <csignal>
#include <optional>
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace brevalo {

// The brevalo program run as a shop runs it: its folders in a DeskHome, its key in the Secret
// Service around the test, its texts in English where its preferences name no language, and either
// no display at all or a VirtualDisplay whose accessibility bus publishes its controls. It can be
// started again once it has ended; it is killed when this object goes, if still running.
class DeskProcess {
public:
    // How long a stopped desk is given to end by itself before it is killed.
    static constexpr std::chrono::milliseconds kStopLimit{std::chrono::seconds(20)};

    // With no display.
    explicit DeskProcess(const DeskHome& home);
    // On the display.
    DeskProcess(const DeskHome& home, const VirtualDisplay& display);
    DeskProcess(const DeskProcess&) = delete;
    DeskProcess& operator=(const DeskProcess&) = delete;
    ~DeskProcess();

    // The environment the desk starts in, for a test to change before start().
    QProcessEnvironment& environment() { return m_environment; }

    // False, with errorString(), when the program could not be started.
    bool start(const QStringList& arguments = {});
    QString errorString() const { return m_process.errorString(); }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

    // Waits for the desk to end by itself; its exit code, or none when it is still running after
    // `limit` or crashed.
    std::optional<int> waitForExit(std::chrono::milliseconds limit);
    // Stops it as a service manager does: `signalNumber`, then SIGKILL after kStopLimit. True when it
    // ended by itself with exit code 0.
    bool stop(int signalNumber = SIGTERM);
    // Ends it at once, as a crash or a power cut would; true when the kill ended it.
    bool kill();

    // Everything the desk wrote on stderr, over all its runs.
    QByteArray log();
    // Everything it wrote on stdout.
    QByteArray output();

private:
    QProcessEnvironment m_environment;
    QProcess m_process;
    QByteArray m_log;
    QByteArray m_output;
};

} // namespace brevalo
