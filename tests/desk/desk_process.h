#pragma once

// The brevalo program started as a shop runs it, for the tests of this folder: no display, its
// settings and folders under a temporary home, its key in the Secret Service around the test.

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace brevalo {

// Where the desk started by startDeskProcess reads its settings.
inline QString deskSettingsFile(const QTemporaryDir& home) {
    return home.filePath(QStringLiteral("config/Talvenor/Brevalo.conf"));
}

// This process's environment with XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME inside `home`
// and no display.
inline QProcessEnvironment deskEnvironment(const QTemporaryDir& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

// Starts the desk program in `deskEnvironment`; false (with desk.errorString()) when it could not
// be started.
inline bool startDeskProcess(QProcess& desk, const QTemporaryDir& home) {
    desk.setProcessEnvironment(deskEnvironment(home));
    desk.start(QStringLiteral(BREVALO_DESK_PATH), {});
    return desk.waitForStarted();
}

} // namespace brevalo
