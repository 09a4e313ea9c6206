#include "services/printing/cups/cups_call.h"

#include "services/printing/cups/cups_printing.h"
#include "services/printing/held_print_job.h"
#include "services/printing/installed_printers.h"
#include "services/printing/printing_log.h"

namespace brevalo {
namespace {

// Throws what the desk shows for a CUPS call's failure, or the failure itself when it is none of the
// CUPS layer's. Outside the coroutine: GCC 12 mishandles a coroutine's exception when a try block
// there has more than one handler.
[[noreturn]] void rethrowShown(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const InstalledPrinterFailure& installed) {
        throw InstalledPrinters::errorFor(installed);
    } catch (const cups::JobHeld& held) {
        qCWarning(lcPrinting).noquote()
            << "CUPS" << held.what() << "- left queued to come out once the printer is ready";
        throw PrintJobHeld({QString::fromStdString(held.queue()), held.job(), held.hold()});
    }
}

} // namespace

QCoro::Task<> cupsCall(std::function<void()> work) {
    std::exception_ptr failure;
    try {
        co_await offThread(std::move(work));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        rethrowShown(failure);
}

} // namespace brevalo
