#include "services/autostart.h"

#include "l10n/desk_error.h"
#include "l10n/language.h"
#include "services/desk_watchdog.h"

#include <optional>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcAutostart, "brevalo.autostart")

namespace brevalo {
namespace {

const QString kEntryName = QStringLiteral("brevalo.desktop");
// What the autostart entry adds to the program's own command: a crashed desk comes back by itself.
const QString kWatchdogOption = QStringLiteral("--") + QString::fromLatin1(DeskWatchdog::kOption);

[[noreturn]] void fail(const QString& detail) {
    qCWarning(lcAutostart).noquote() << "Autostart entry not changed:" << detail;
    throw DeskError(Language::texts().demarrageAutoImpossible(detail));
}

#ifdef Q_OS_WIN
const QString kRunKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString kRunValue = QStringLiteral("Brevalo");

QString runCommand() {
    return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
}
#endif

// An Exec value for a path: quoted as desktop entries require, its reserved characters
// escaped inside the quotes, then backslashes escaped again for the string value, and "%" doubled
// so that it is not read as a field code.
QString execArgument(QString path) {
    for (const QChar reserved : {QLatin1Char('\\'), QLatin1Char('"'), QLatin1Char('`'), QLatin1Char('$')})
        path.replace(reserved, QStringLiteral("\\") + reserved);
    path.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    path.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + path + QLatin1Char('"');
}

// The desktop entry `entry` with its command run under the desk's watchdog.
QByteArray underWatchdog(const QByteArray& entry) {
    QList<QByteArray> lines = entry.split('\n');
    for (QByteArray& line : lines) {
        if (line.startsWith("Exec=") && !line.contains(kWatchdogOption.toUtf8()))
            line += ' ' + kWatchdogOption.toUtf8();
    }
    return lines.join('\n');
}

#ifndef Q_OS_WIN

struct SystemctlRun {
    int exitCode = -1;
    QString output;
    QString error;
};

// `systemctl --user` with `arguments`; none when there is no systemctl or it did not answer in time.
std::optional<SystemctlRun> systemctl(const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, QStringList{QStringLiteral("--user")} + arguments);
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
        qCWarning(lcAutostart).noquote() << "systemctl --user" << arguments.join(u' ') << "did not answer";
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return SystemctlRun{.exitCode = process.exitCode(),
                        .output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed(),
                        .error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed()};
}

// Whether the session's own systemd starts the desk: the session reaches graphical-session.target
// (GNOME and KDE Plasma do; many lighter desktops run the user's systemd but never reach it, and a
// unit wanted by it would never start there) and the package's unit is installed.
bool unitServesSession() {
    const std::optional<SystemctlRun> session =
        systemctl({QStringLiteral("is-active"), QStringLiteral("graphical-session.target")});
    if (!session || session->exitCode != 0 || session->output != u"active")
        return false;
    const std::optional<SystemctlRun> unit =
        systemctl({QStringLiteral("show"), QStringLiteral("--property=LoadState"), QStringLiteral("--value"),
                   QString::fromLatin1(Autostart::kUnitName)});
    return unit && unit->exitCode == 0 && unit->output == u"loaded";
}

// Enables or disables the unit; throws when systemctl refuses.
void setUnitEnabled(bool enabled) {
    const QString verb = enabled ? QStringLiteral("enable") : QStringLiteral("disable");
    const QString unit = QString::fromLatin1(Autostart::kUnitName);
    const std::optional<SystemctlRun> run = systemctl({verb, unit});
    if (!run || run->exitCode != 0)
        fail(QStringLiteral("systemctl --user %1 %2: %3")
                 .arg(verb, unit, run ? run->error : QStringLiteral("no answer")));
    qCInfo(lcAutostart).noquote() << "systemd user unit" << unit << (enabled ? "enabled" : "disabled");
}

void removeEntry(const QString& path) {
    if (!QFileInfo::exists(path))
        return;
    if (!QFile::remove(path))
        fail(QDir::toNativeSeparators(path));
    qCInfo(lcAutostart).noquote() << "Autostart entry removed:" << path;
}

#endif

} // namespace

QString Autostart::entryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/") +
           kEntryName;
}

QByteArray Autostart::entryText() {
    const QString installed =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("applications/") + kEntryName);
    if (!installed.isEmpty()) {
        QFile file(installed);
        if (file.open(QIODevice::ReadOnly))
            return underWatchdog(file.readAll());
        qCWarning(lcAutostart).noquote() << "Cannot read the installed desktop entry" << installed << "-"
                                         << file.errorString();
    }
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Brevalo\nExec=%1 %2\nTerminal=false\n")
        .arg(execArgument(QCoreApplication::applicationFilePath()), kWatchdogOption)
        .toUtf8();
}

#ifdef Q_OS_WIN

bool Autostart::isEnabled() {
    return QSettings(kRunKey, QSettings::NativeFormat).contains(kRunValue);
}

void Autostart::setEnabled(bool enabled) {
    QSettings run(kRunKey, QSettings::NativeFormat);
    if (enabled)
        run.setValue(kRunValue, runCommand());
    else
        run.remove(kRunValue);
    run.sync();
    if (run.status() != QSettings::NoError)
        fail(QStringLiteral("the Run key of the current user cannot be written"));
}

#else

bool Autostart::isEnabled() {
    if (QFileInfo::exists(entryPath()))
        return true;
    if (!unitServesSession())
        return false;
    const std::optional<SystemctlRun> state =
        systemctl({QStringLiteral("is-enabled"), QString::fromLatin1(kUnitName)});
    return state && state->output == u"enabled";
}

void Autostart::setEnabled(bool enabled) {
    const QString path = entryPath();
    if (unitServesSession()) {
        setUnitEnabled(enabled);
        // An entry left from before the unit was installed would start a second desk.
        removeEntry(path);
        return;
    }
    if (!enabled) {
        removeEntry(path);
        return;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        fail(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entryText()) < 0 || !file.commit())
        fail(QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(path), file.errorString()));
    qCInfo(lcAutostart).noquote() << "Autostart entry written:" << path;
}

#endif

} // namespace brevalo
