#pragma once

#include <optional>
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace brevalo {

// What the virtual printer reports when asked for its status.
enum class PrinterState { Ready, PaperNearEnd, CoverOpen, PaperOut, Offline };

// How the virtual printer misbehaves on purpose.
enum class PrinterFault { None, Refuse, SilentStatus, CloseMidJob, SlowDrain };

// The status queries it understands.
enum class StatusRequest {
    EscPosPrinter,      // DLE EOT 1
    EscPosOfflineCause, // DLE EOT 2
    EscPosError,        // DLE EOT 3
    EscPosRollPaper,    // DLE EOT 4
    Star,               // ESC ACK SOH
};

std::optional<PrinterState> printerStateNamed(const QString& name);
QString nameOf(PrinterState state);
QStringList printerStateNames();

std::optional<PrinterFault> printerFaultNamed(const QString& name);
QString nameOf(PrinterFault fault);
QStringList printerFaultNames();

// The bytes a printer in `state` sends back for `request`: one byte for each DLE EOT, a
// self-describing automatic status of 9 bytes for ESC ACK SOH.
QByteArray statusReply(PrinterState state, StatusRequest request);

} // namespace brevalo
