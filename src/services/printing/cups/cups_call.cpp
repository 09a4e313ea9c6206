#include "services/printing/cups/cups_call.h"

#include "services/printing/cups/cups_printing.h"
#include "services/printing/held_print_job.h"
#include "services/printing/installed_printers.h"
#include "services/printing/printing_log.h"

namespace brevalo {

QCoro::Task<> cupsCall(std::function<void()> work) {
    try {
        co_await offThread(std::move(work));
    } catch (const InstalledPrinterFailure& failure) {
        throw InstalledPrinters::errorFor(failure);
    } catch (const cups::JobHeld& held) {
        qCWarning(lcPrinting).noquote() << "CUPS" << held.what() << "- left queued to come out once the printer is ready";
        throw PrintJobHeld({QString::fromStdString(held.queue()), held.job(), held.hold()});
    }
}

} // namespace brevalo
