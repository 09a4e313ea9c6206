#pragma once

#include "l10n/desk_error.h"
#include "services/printing/windows/installed_printer_failure.h"

#include <QList>
#include <QString>

namespace brevalo {

// One printer installed on this computer, as the printer wizard lists it.
struct InstalledPrinterEntry {
    QString name;
    QString driverName;
    QString portName;
    bool isDefault = false;
    bool looksLikeReceiptPrinter = false;
    // The second line under the name: "Default" when it is, the driver, the port (current language).
    QString subtitle;

    friend bool operator==(const InstalledPrinterEntry&, const InstalledPrinterEntry&) = default;
};

// The printers installed on this computer: the Windows spooler's on Windows, the CUPS server's
// elsewhere.
class InstalledPrinters {
public:
    // Likely receipt printers first, the default printer first within each group, otherwise in the
    // system's order. Synchronous; fails with the cannot-list message.
    static QList<InstalledPrinterEntry> list();

    // The message shown for a failure of the installed-printer layer, in the current language.
    static DeskError errorFor(const InstalledPrinterFailure& failure);
};

} // namespace brevalo
