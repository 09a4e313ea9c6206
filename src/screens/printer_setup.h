#pragma once

#include "models/printer_config.h"

#include <functional>
#include <optional>
#include <QCoroTask>

class QWidget;

namespace brevalo {

// Opens the printer wizard above `from`, starting from a configuration (none for a first printer),
// and gives back the configuration the wizard saved, or none when it was left without saving. Every
// printer button of the program goes through this one opener; an empty one opens nothing.
using PrinterSetup =
    std::function<QCoro::Task<std::optional<PrinterConfig>>(QWidget* from, std::optional<PrinterConfig> starting)>;

// The printer button of a screen that shows the printer: opens the wizard through `setup` above
// `screen`, starting from `current`, and gives the printer the wizard saved. None when it saved
// none, when `setup` is empty, or when `screen` is gone by then: the caller then touches nothing.
QCoro::Task<std::optional<PrinterConfig>> changePrinter(PrinterSetup setup, QWidget* screen,
                                                        std::optional<PrinterConfig> current);

} // namespace brevalo
