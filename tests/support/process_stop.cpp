/*
 * Sends a process the chosen signal, waits up to the limit, and kills it if it has still not
 * ended.
 */
#include "support/process_stop.h"

#include <csignal>

namespace brevalo {

bool stopProcess(QProcess& process, int signalNumber, std::chrono::milliseconds limit) {
    if (process.state() == QProcess::NotRunning)
        return true;
    ::kill(pid_t(process.processId()), signalNumber);
    if (process.waitForFinished(int(limit.count())))
        return true;
    process.kill();
    process.waitForFinished();
    return false;
}

} // namespace brevalo
