/*
 * Runs the desk executable as a child process in a DeskHome's environment, either headless or on a
 * VirtualDisplay. Its stderr and stdout are kept across runs so that a failed test can show them.
 * waitForExit, stop and kill each end it in a different way, and the destructor kills a desk that
 * is still running.
 */
#include "support/desk_process.h"

#include "support/process_stop.h"
#include "support/test_log.h"

#include <QTest>

namespace brevalo {

DeskProcess::DeskProcess(const DeskHome& home)
    : m_environment(home.environment()) {
    // The offscreen platform and the removed display variables keep a headless desk away from any
    // real screen.
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_environment.remove(QStringLiteral("DISPLAY"));
    m_environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The device's language is the desk's when its preferences name none.
    m_environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    m_environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
}

// Builds the headless environment first, then overrides the platform and display so the desk draws
// on the virtual X server.
DeskProcess::DeskProcess(const DeskHome& home, const VirtualDisplay& display)
    : DeskProcess(home) {
    m_environment.insert(QStringLiteral("DISPLAY"), display.name());
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
}

DeskProcess::~DeskProcess() {
    if (isRunning()) {
        m_process.kill();
        m_process.waitForFinished();
    }
    if (QTest::currentTestFailed())
        qCInfo(lcTestSupport).noquote() << "The desk's log:\n" << log();
}

bool DeskProcess::start(const QStringList& arguments) {
    // Reading both streams first moves what the previous run wrote into m_log and m_output before
    // the process is started again.
    log();
    output();
    m_process.setProcessEnvironment(m_environment);
    m_process.start(QStringLiteral(BREVALO_DESK_PATH), arguments);
    return m_process.waitForStarted();
}

std::optional<int> DeskProcess::waitForExit(std::chrono::milliseconds limit) {
    if (isRunning() && !m_process.waitForFinished(int(limit.count())))
        return std::nullopt;
    // A crash gives no exit code, so a killed desk is never taken for one that exited.
    if (m_process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return m_process.exitCode();
}

bool DeskProcess::stop(int signalNumber) {
    return stopProcess(m_process, signalNumber, kStopLimit) &&
           m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

bool DeskProcess::kill() {
    if (!isRunning())
        return false;
    m_process.kill();
    // Only a crash exit counts as success, because that is how a kill shows up.
    return m_process.waitForFinished() && m_process.exitStatus() == QProcess::CrashExit;
}

QByteArray DeskProcess::log() {
    if (m_process.isOpen())
        m_log += m_process.readAllStandardError();
    return m_log;
}

QByteArray DeskProcess::output() {
    if (m_process.isOpen())
        m_output += m_process.readAllStandardOutput();
    return m_output;
}

} // namespace brevalo
