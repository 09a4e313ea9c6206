#pragma once

#include "services/printing/installed_printers.h"
#include "services/printing/off_thread.h"

namespace brevalo {

// Runs blocking CUPS calls off the event loop's thread; their failure becomes the message shown
// for it. Name the function before the co_await (see offThread).
inline QCoro::Task<> cupsCall(std::function<void()> work) {
    try {
        co_await offThread(std::move(work));
    } catch (const InstalledPrinterFailure& failure) {
        throw InstalledPrinters::errorFor(failure);
    }
}

} // namespace brevalo
