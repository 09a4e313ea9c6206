#pragma once

#include "models/printer_config.h"

#include <QString>

namespace brevalo {

// One candidate printer offered to the user; the chosen one becomes a PrinterConfig.
struct DiscoveredPrinter {
    // Title shown in the list.
    QString name;
    // Name of a printer installed on this computer, IPv4 address or Bluetooth device address.
    QString address;
    int port = PrinterConfig::kDefaultPort;
    // Second line under the title; not shown when empty.
    QString subtitle;
    PrinterLanguage language = PrinterLanguage::escPos;
    // Likely a receipt printer: highlighted in the list.
    bool recommended = false;

    bool operator==(const DiscoveredPrinter&) const = default;
};

} // namespace brevalo
