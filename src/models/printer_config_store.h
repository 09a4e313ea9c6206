#pragma once

#include "models/printer_config.h"

#include <optional>
#include <QSettings>

namespace brevalo {

// Keeps the printer configuration in the preferences as one JSON text under "printer_config",
// and still reads the two keys of the older layout (a Bluetooth Star printer's address and name).
// The preferences store is synchronous, so loading and saving are too.
class PrinterConfigStore {
public:
    // The configured printer, or none; damaged or foreign content never raises.
    static std::optional<PrinterConfig> read(const QSettings& preferences);
    // read on the application's default preferences.
    static std::optional<PrinterConfig> load();

    // Writes the configuration and removes the older keys; throws DeskError with a
    // message in the current language when the store cannot be written.
    static void save(const PrinterConfig& config);
    static void save(QSettings& preferences, const PrinterConfig& config);

private:
    PrinterConfigStore() = delete;
};

} // namespace brevalo
