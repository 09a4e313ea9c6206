#pragma once

#include "models/printer_config.h"
#include "services/printing/driver_printer.h"

#include <QStringList>

namespace brevalo {

// A printer installed on the computer, as the Windows spooler would take it: it accepts every job
// and notes the printers it was asked about. (The Windows spooler itself cannot run here.)
class RecordingDriverPrinter : public DriverPrinter {
public:
    QCoro::Task<> printTicket(QString printerName, RenderedTicket) const override {
        printed.append(printerName);
        co_return;
    }
    QCoro::Task<> check(QString printerName) const override {
        checked.append(printerName);
        co_return;
    }

    mutable QStringList printed;
    mutable QStringList checked;
};

// A printer installed on this computer, printed to through its driver.
inline PrinterConfig installedPrinter() {
    return PrinterConfig(PrinterConnection::installed, QStringLiteral("Counter"), QStringLiteral("Counter"), 0,
                         PrinterLanguage::escPos, 80, InstalledPrintMode::driver);
}

} // namespace brevalo
