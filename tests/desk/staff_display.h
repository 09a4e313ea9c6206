#pragma once

// A display of its own with the accessibility bus, for the tests where a person's hands are played
// through AT-SPI: Xvfb on a free display number, the AT-SPI bus launcher on the session bus around
// the test, and the desk program on that display. All stop when the object goes.

#include "desk_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

namespace brevalo {

class StaffDisplay {
public:
    StaffDisplay() = default;
    StaffDisplay(const StaffDisplay&) = delete;
    StaffDisplay& operator=(const StaffDisplay&) = delete;
    ~StaffDisplay() {
        stop(m_desk);
        stop(m_accessibility);
        stop(m_display);
    }

    // The tools missing on this computer, by name; empty when everything is there.
    static QStringList missingTools() {
        QStringList missing;
        for (const QString& tool : {QStringLiteral("Xvfb"), QStringLiteral("xprop"),
                                    QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                                    QStringLiteral("/usr/bin/python3"), QStringLiteral("import")}) {
            if (QStandardPaths::findExecutable(tool).isEmpty() && !QFile::exists(tool))
                missing << tool;
        }
        return missing;
    }

    // Starts Xvfb, waits for the number it chose and for the display to answer a client, then
    // starts the accessibility bus on it. The server does not reset when its last client leaves:
    // the bus launcher connects and leaves just before the desk arrives.
    // When the display does not answer, what Xvfb said goes to the test's output.
    bool start(int waitMs) {
        m_environment = QProcessEnvironment::systemEnvironment();
        m_display.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                         QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_display.waitForStarted())
            return false;
        while (!m_display.canReadLine()) {
            if (!m_display.waitForReadyRead(waitMs))
                return reportDisplayFailure();
        }
        m_environment.insert(QStringLiteral("DISPLAY"),
                             QStringLiteral(":") + QString::fromLatin1(m_display.readLine()).trimmed());
        if (!displayAnswers(waitMs))
            return reportDisplayFailure();
        m_accessibility.setProcessEnvironment(m_environment);
        m_accessibility.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                              {QStringLiteral("--launch-immediately")});
        return m_accessibility.waitForStarted();
    }

    // Starts the desk program with its folders inside `home`, on the display, seen by the
    // accessibility bus, its texts in English.
    bool startDesk(const QTemporaryDir& home) {
        QProcessEnvironment environment = deskEnvironment(home);
        environment.insert(QStringLiteral("DISPLAY"), m_environment.value(QStringLiteral("DISPLAY")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        // The device language decides the texts the staff read.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
        m_desk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_desk.setProcessEnvironment(environment);
        m_desk.start(QStringLiteral(BREVALO_DESK_PATH), {});
        return m_desk.waitForStarted();
    }

    // Asks the desk to end as the system does at shutdown; true when it ended cleanly.
    bool stopDesk() {
        m_desk.terminate();
        return m_desk.waitForFinished(20000) && m_desk.exitStatus() == QProcess::NormalExit && m_desk.exitCode() == 0;
    }

    // Runs a script of tests/desk that plays the staff's hands on the display, its output forwarded;
    // its exit code, or -1 when it did not end within `timeoutMs`.
    int playStaff(const QString& script, const QStringList& arguments, int timeoutMs) const {
        QProcess staff;
        staff.setProcessChannelMode(QProcess::ForwardedChannels);
        staff.setProcessEnvironment(m_environment);
        staff.start(QStringLiteral("/usr/bin/python3"),
                    QStringList{QStringLiteral(BREVALO_SOURCE_DIR "/tests/desk/") + script} + arguments);
        if (!staff.waitForFinished(timeoutMs)) {
            stop(staff);
            return -1;
        }
        return staff.exitStatus() == QProcess::NormalExit ? staff.exitCode() : -1;
    }

private:
    // True once a client reads the root window of the display.
    bool displayAnswers(int waitMs) const {
        const QDeadlineTimer deadline(waitMs);
        do {
            QProcess client;
            client.setProcessEnvironment(m_environment);
            client.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-len"),
                                                   QStringLiteral("1"), QStringLiteral("_XKB_RULES_NAMES")});
            if (client.waitForFinished() && client.exitStatus() == QProcess::NormalExit &&
                client.exitCode() == 0)
                return true;
            QThread::msleep(100);
        } while (!deadline.hasExpired());
        return false;
    }

    bool reportDisplayFailure() {
        qWarning("Xvfb on %s: %s", qPrintable(m_environment.value(QStringLiteral("DISPLAY"))),
                 m_display.readAllStandardError().constData());
        return false;
    }

    // Asked first, so that the accessibility bus launcher takes its bus daemon down with it.
    static void stop(QProcess& process) {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (process.waitForFinished(5000))
            return;
        process.kill();
        process.waitForFinished();
    }

    QProcess m_display;
    QProcess m_desk;
    QProcess m_accessibility;
    QProcessEnvironment m_environment;
};

} // namespace brevalo
