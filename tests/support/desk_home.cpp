/*
 * Sets up a per-test home folder for the desk. The constructor makes config, data, cache and
 * runtime subfolders in a temporary directory and points this process's default preferences at the
 * config one. environment() hands the same four paths to a child desk through the XDG variables,
 * and write() stores test settings with the desk's own saving code. The file and data subpaths
 * repeat the organization and application names that usePreferencesFolder sets.
 */
#include "support/desk_home.h"

#include "l10n/language.h"
#include "models/printer_config_store.h"
#include "services/error_message.h"
#include "support/preferences_folder.h"

#include <QDir>
#include <QFile>

namespace brevalo {
namespace {

const QString kConfig = QStringLiteral("config");
const QString kData = QStringLiteral("data");
const QString kCache = QStringLiteral("cache");
const QString kRuntime = QStringLiteral("runtime");

} // namespace

DeskHome::DeskHome() {
    // An invalid temporary folder leaves the home unusable: isValid() reports it, and no folders
    // or preference path are set.
    if (!m_folder.isValid())
        return;
    for (const QString& name : {kConfig, kData, kCache, kRuntime})
        QDir().mkpath(folder(name));
    // Qt refuses a runtime folder that others may read.
    QFile::setPermissions(folder(kRuntime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    usePreferencesFolder(folder(kConfig));
}

QString DeskHome::preferencesFile() const {
    return folder(QStringLiteral("config/Talvenor/Brevalo.conf"));
}

QString DeskHome::dataFolder() const {
    return folder(QStringLiteral("data/Talvenor/Brevalo"));
}

QProcessEnvironment DeskHome::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder(kConfig));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder(kData));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder(kCache));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder(kRuntime));
    return environment;
}

// Only the parts a test filled in are stored, though the desk changes are always written; the
// first exception stops the rest and becomes the returned message.
QString DeskHome::write(const Settings& settings) const {
    try {
        if (!settings.language.isEmpty())
            Language::save(settings.language);
        if (settings.printer)
            PrinterConfigStore::save(*settings.printer);
        if (settings.window)
            settings.window->save();
        DeskSettings::write(settings.desk);
    } catch (...) {
        return errorMessage(std::current_exception());
    }
    return {};
}

} // namespace brevalo
