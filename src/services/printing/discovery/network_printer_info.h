#pragma once

#include <optional>
#include <QString>

namespace brevalo {

// One address that answered on the network: a scanned host accepting raw printing, or a printer
// that announced raw printing over DNS-SD.
struct NetworkPrinterInfo {
    // IPv4 address text.
    QString address;
    int port = 9100;
    // The name reverse name lookup gave, when it gave one in time.
    std::optional<QString> hostName;
    // The service name the printer announced for itself over DNS-SD.
    std::optional<QString> announcedName;

    bool operator==(const NetworkPrinterInfo&) const = default;
};

} // namespace brevalo
