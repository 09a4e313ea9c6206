#include "services/printing/windows_driver_printer.h"

#include "l10n/desk_error.h"
#include "l10n/language.h"
#include "services/printing/printing_log.h"

#include <stdexcept>

namespace brevalo {
namespace {

// Until printers installed on this computer are reached through its own printing system, none of
// them can be found: every use fails with the printer-not-found message.
class NoInstalledPrinters final : public WindowsDriverPrinter {
public:
    void printTicket(const QString& printerName, const RenderedTicket& ticket) const override {
        qCWarning(lcPrinting).noquote() << "No driver printing on this platform; ticket of" << ticket.height
                                        << "rows for" << printerName << "not printed";
        throw DeskError(Language::texts().winIntrouvable(printerName));
    }

    void check(const QString& printerName) const override {
        throw DeskError(Language::texts().winIntrouvable(printerName));
    }
};

} // namespace

std::shared_ptr<const WindowsDriverPrinter> WindowsDriverPrinter::platformDefault() {
    static const auto instance = std::make_shared<const NoInstalledPrinters>();
    return instance;
}

} // namespace brevalo
