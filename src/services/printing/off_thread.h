#pragma once

#include <functional>
#include <QCoroTask>

namespace brevalo {

// Runs a blocking call (a print server's request, a job followed to its end) on a thread of its own
// and waits for it without holding up the event loop; its exception is rethrown here. Name the
// function before the co_await: GCC 12 destroys a temporary of a co_await expression twice.
QCoro::Task<> offThread(std::function<void()> work);

} // namespace brevalo
