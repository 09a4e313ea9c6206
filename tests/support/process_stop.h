#pragma once

#include <chrono>
#include <QProcess>

namespace brevalo {

// Ends a process as a service manager does: `signalNumber`, then SIGKILL once `limit` has passed
// without its end. True when it ended by itself within the limit, or was not running.
bool stopProcess(QProcess& process, int signalNumber, std::chrono::milliseconds limit);

} // namespace brevalo
