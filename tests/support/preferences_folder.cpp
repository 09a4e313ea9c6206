#include "support/preferences_folder.h"

#include <QCoreApplication>
#include <QSettings>

namespace brevalo {

void usePreferencesFolder(const QString& configFolder) {
    QCoreApplication::setOrganizationName(QStringLiteral("Talvenor"));
    QCoreApplication::setApplicationName(QStringLiteral("Brevalo"));
    // Qt reads XDG_CONFIG_HOME once, at the process's first QSettings, and never consults a path set
    // for IniFormat for the default one: the native format's path is the one that moves, each time.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configFolder);
}

} // namespace brevalo
