#pragma once

// Kept free of Qt headers so that the encoders that produce it build without Qt; only description()
// needs Qt, and it is defined in printer_status.cpp.

class QString;

namespace brevalo {

// What a receipt printer said about itself in reply to a status query.
struct PrinterStatus {
    bool offline = false;
    bool coverOpen = false;
    bool paperOut = false;
    bool paperNearEnd = false;

    // The printer took the ticket but cannot be trusted to have printed it. A roll near its end
    // still prints.
    bool hasProblem() const { return offline || coverOpen || paperOut; }

    // The text shown after a print or a connection check, in the current language.
    QString description() const;

    bool operator==(const PrinterStatus&) const = default;
};

} // namespace brevalo
