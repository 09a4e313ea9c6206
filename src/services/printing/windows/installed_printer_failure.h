#pragma once

// Kept free of Qt: the Windows layer (mingw-w64) raises it, the desk turns it into a shown message.

#include <stdexcept>
#include <string>

namespace brevalo {

// Why printing to, or listing, the printers installed on this computer failed.
class InstalledPrinterFailure : public std::runtime_error {
public:
    enum class Kind {
        notFound,      // the printer does not exist or cannot be reached
        rawRefused,    // its driver refuses a document of the printer's own commands
        sendFailed,    // the system's print queue did not take the job
        driverRefused, // its driver refused to start a drawn document
        cannotList,    // the list of installed printers could not be read
    };

    InstalledPrinterFailure(Kind kind, std::string printerName, const std::string& detail)
        : std::runtime_error(detail), m_kind(kind), m_printerName(std::move(printerName)) {}

    Kind kind() const { return m_kind; }
    const std::string& printerName() const { return m_printerName; }

private:
    Kind m_kind;
    std::string m_printerName;
};

} // namespace brevalo
