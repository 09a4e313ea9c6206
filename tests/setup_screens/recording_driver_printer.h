#pragma once

#include "models/printer_config.h"
#include "services/printing/windows_driver_printer.h"

#include <QStringList>

namespace brevalo {

// A printer installed on the computer, as the Windows spooler would take it: it accepts every job
// and notes the printers it was asked about. (The Windows spooler itself cannot run here.)
class RecordingDriverPrinter : public WindowsDriverPrinter {
public:
    void printTicket(const QString& printerName, const RenderedTicket&) const override { printed.append(printerName); }
    void check(const QString& printerName) const override { checked.append(printerName); }

    mutable QStringList printed;
    mutable QStringList checked;
};

// A printer installed on this computer, printed to through its driver.
inline PrinterConfig installedPrinter() {
    return PrinterConfig(PrinterConnection::windows, QStringLiteral("Counter"), QStringLiteral("Counter"), 0,
                         PrinterLanguage::escPos, 80, WindowsPrintMode::driver);
}

} // namespace brevalo
