#pragma once

#include "components/window_placement.h"
#include "models/printer_config.h"
#include "services/desk_settings.h"

#include <optional>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace brevalo {

// The home of one desk program under test: a temporary folder with its configuration (the
// preferences file), data (the print ledger), cache and runtime folders, which environment() gives
// the desk through the XDG variables. From its construction on, this process's default preferences
// are that same file, so that the test writes and reads them with the desk's own code.
class DeskHome {
public:
    // What a test stores before the desk starts, each part by the code that stores it in the desk.
    struct Settings {
        DeskSettings::Changes desk = {};
        std::optional<PrinterConfig> printer = std::nullopt;
        // A language code, saved as the language screen saves it, which also makes it this
        // process's language: the tickets a test lays out to compare are in the desk's language.
        QString language = {};
        std::optional<WindowPlacement> window = std::nullopt;
    };

    DeskHome();
    DeskHome(const DeskHome&) = delete;
    DeskHome& operator=(const DeskHome&) = delete;

    bool isValid() const { return m_folder.isValid(); }
    // The file the desk reads its preferences from.
    QString preferencesFile() const;
    // The application data folder, where the desk keeps its print ledger.
    QString dataFolder() const;
    // This process's environment with the desk's XDG folders in the home.
    QProcessEnvironment environment() const;

    // Stores `settings` in the preferences file; empty once written, else the failure's message.
    QString write(const Settings& settings) const;

private:
    QString folder(const QString& name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
};

} // namespace brevalo
