#pragma once

#include "services/printing/off_thread.h"

#include <functional>
#include <QCoroTask>

namespace brevalo {

// Runs blocking CUPS calls off the event loop's thread; their failure becomes the message shown
// for it, and a job the printer holds a PrintJobHeld. Name the function before the co_await (see
// offThread).
QCoro::Task<> cupsCall(std::function<void()> work);

} // namespace brevalo
