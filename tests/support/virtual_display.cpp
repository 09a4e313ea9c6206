/*
 * Sets up an isolated X session for GUI tests: an Xvfb server on a display it picks itself, an
 * optional openbox window manager, and an accessibility bus launcher, then connects the
 * accessibility client. Every helper program runs with DISPLAY set to that display through
 * environment(). Key presses, clicks and screenshots go through short-lived xdotool and import
 * processes in runClient. start() returns false with the reason kept by fail(), and the destructor
 * stops the three processes in the reverse order of their start.
 */
#include "support/virtual_display.h"

#include "support/process_stop.h"
#include "support/wait_until.h"

#include <chrono>
#include <csignal>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace brevalo {
namespace {

using namespace std::chrono_literals;

const QString kAccessibilityBusLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
constexpr auto kStartLimit = 20s;
constexpr auto kStopLimit = 5s;

} // namespace

VirtualDisplay::~VirtualDisplay() {
    // The bus launcher is asked to end rather than killed, so that it takes its bus daemon with it.
    for (QProcess* process : {&m_accessibilityBus, &m_windowManager, &m_server})
        stopProcess(*process, SIGTERM, kStopLimit);
}

// A tool counts as present when it is found on PATH or, for the launcher given by absolute path,
// when that file is executable; import is needed only when screenshots are asked for.
QStringList VirtualDisplay::missingTools(const Options& options) {
    QStringList tools{QStringLiteral("Xvfb"), QStringLiteral("xprop"), QStringLiteral("xdotool"),
                      kAccessibilityBusLauncher};
    if (options.windowManager)
        tools << QStringLiteral("openbox");
    if (!qEnvironmentVariableIsEmpty("BREVALO_SCREENSHOTS"))
        tools << QStringLiteral("import");
    QStringList missing;
    for (const QString& tool : std::as_const(tools)) {
        if (QStandardPaths::findExecutable(tool).isEmpty() && !QFileInfo(tool).isExecutable())
            missing << tool;
    }
    return missing;
}

bool VirtualDisplay::start(const Options& options) {
    // -displayfd 1: the server picks a free display and writes its number once it accepts clients.
    // -noreset: it keeps its state when its last client leaves, as probes and the bus launcher come
    // and go before the desk arrives.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                    QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(options.size.width()).arg(options.size.height())});
    if (!m_server.waitForStarted())
        return fail(QStringLiteral("Xvfb: ") + m_server.errorString());
    const QDeadlineTimer deadline(kStartLimit);
    // The display number is known only once Xvfb ends its line, and each wait gets only what
    // remains of the shared deadline, so the whole read is bounded by kStartLimit.
    while (!m_server.canReadLine()) {
        if (!m_server.waitForReadyRead(int(deadline.remainingTime())))
            return fail(QStringLiteral("Xvfb did not start: ") +
                        QString::fromUtf8(m_server.readAllStandardError()));
    }
    // A written number such as 99 becomes the display name ":99".
    m_name = QLatin1Char(':') + QString::fromLatin1(m_server.readLine()).trimmed();
    const auto answers = [this] {
        return runClient(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-len"),
                                                   QStringLiteral("1"), QStringLiteral("_XKB_RULES_NAMES")});
    };
    // Polls until an xprop query of the root window exits successfully, which shows the server
    // accepts clients on that display.
    if (!waitUntil(answers, kStartLimit))
        return fail(QStringLiteral("Xvfb on %1 does not answer: %2")
                        .arg(m_name, QString::fromUtf8(m_server.readAllStandardError())));

    if (options.windowManager) {
        m_windowManager.setProcessEnvironment(environment());
        m_windowManager.start(QStringLiteral("openbox"), {});
        if (!m_windowManager.waitForStarted())
            return fail(QStringLiteral("openbox: ") + m_windowManager.errorString());
        // A window manager announces itself on the root window once it manages windows.
        const auto managing = [this] {
            QByteArray property;
            return runClient(QStringLiteral("xprop"),
                             {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
                             &property) &&
                   property.contains("window id");
        };
        if (!waitUntil(managing, kStartLimit))
            return fail(QStringLiteral("openbox did not take the screen"));
    }

    m_accessibilityBus.setProcessEnvironment(environment());
    // The launcher is told to start its bus at once, before m_accessibility connects to it.
    m_accessibilityBus.start(kAccessibilityBusLauncher, {QStringLiteral("--launch-immediately")});
    if (!m_accessibilityBus.waitForStarted())
        return fail(QStringLiteral("at-spi-bus-launcher: ") + m_accessibilityBus.errorString());
    // Either the connection succeeds or its error becomes the reason start() failed.
    return m_accessibility.connect() || fail(m_accessibility.errorString());
}

bool VirtualDisplay::press(const QString& key) const {
    return runClient(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
}

bool VirtualDisplay::type(const QString& text) const {
    // The "--" keeps xdotool from reading text that starts with a dash as an option.
    return runClient(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--"), text});
}

bool VirtualDisplay::click(QPoint point) const {
    return runClient(QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                      QStringLiteral("click"), QStringLiteral("1")});
}

void VirtualDisplay::screenshot(const QString& name) const {
    const QString folder = qEnvironmentVariable("BREVALO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    QDir().mkpath(QFileInfo(file).path());
    // A failed screenshot is ignored, since screenshots are optional output.
    runClient(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
}

QProcessEnvironment VirtualDisplay::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    return environment;
}

bool VirtualDisplay::runClient(const QString& program, const QStringList& arguments,
                               QByteArray* output) const {
    QProcess client;
    client.setProcessEnvironment(environment());
    client.start(program, arguments);
    // waitForFinished uses QProcess's default wait of 30 seconds; a client still running after
    // that counts as failed.
    if (!client.waitForFinished())
        return false;
    if (output)
        *output = client.readAllStandardOutput();
    return client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
}

bool VirtualDisplay::fail(const QString& error) {
    m_error = error;
    return false;
}

} // namespace brevalo
