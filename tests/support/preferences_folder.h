#pragma once

#include <QString>

namespace brevalo {

// Makes this process's default preferences (a plain QSettings) the file a desk started with
// XDG_CONFIG_HOME=`configFolder` reads, Talvenor/Brevalo.conf inside it, by naming the application
// as the program does. Call before anything reads QSettings; a later call moves them again.
void usePreferencesFolder(const QString& configFolder);

} // namespace brevalo
