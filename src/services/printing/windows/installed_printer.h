#pragma once

// Kept free of Qt and of Windows headers: the Windows layer (mingw-w64) and the CUPS listing both
// describe their printers with it. Texts are UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace brevalo {

// One printer installed on this computer, as the system's printer list gives it.
struct InstalledPrinter {
    std::string name;
    std::string driverName;
    std::string portName;
    // The user's default printer.
    bool isDefault = false;

    // Whether the name or driver reads like a receipt printer's (TM-, POS, Star, TSP, thermal, 80 mm…).
    bool looksLikeReceiptPrinter() const;
    // Likely receipt printers first, the default printer first within each group: 0 to 3.
    int rank() const;
    // The second line shown under the name: the non-empty ones of `defaultText` (when this is the
    // default printer), the driver and the port, joined with " · ".
    std::string subtitle(std::string_view defaultText) const;

    friend bool operator==(const InstalledPrinter&, const InstalledPrinter&) = default;
};

// The printers in rank order; printers of equal rank keep the system's order.
std::vector<InstalledPrinter> rankedPrinters(std::vector<InstalledPrinter> printers);

} // namespace brevalo
