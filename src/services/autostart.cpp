#include "services/autostart.h"

#include "l10n/desk_error.h"
#include "l10n/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcAutostart, "brevalo.autostart")

namespace brevalo {
namespace {

const QString kEntryName = QStringLiteral("brevalo.desktop");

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
            return file.readAll();
        qCWarning(lcAutostart).noquote() << "Cannot read the installed desktop entry" << installed << "-"
                                         << file.errorString();
    }
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Brevalo\nExec=%1\nTerminal=false\n")
        .arg(execArgument(QCoreApplication::applicationFilePath()))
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
    return QFileInfo::exists(entryPath());
}

void Autostart::setEnabled(bool enabled) {
    const QString path = entryPath();
    if (!enabled) {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            fail(QDir::toNativeSeparators(path));
        qCInfo(lcAutostart).noquote() << "Autostart entry removed:" << path;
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
