/*
 * Sets a shared print job's outcome before ended() fires, so every listener reading it then sees
 * the final result.
 */
#include "services/print_job.h"

namespace brevalo {

void PrintJob::succeed(std::optional<PrinterStatus> status) {
    m_printed = true;
    m_status = std::move(status);
    m_ended = true;
    emit ended();
}

void PrintJob::fail(QString error) {
    m_error = std::move(error);
    m_ended = true;
    emit ended();
}

} // namespace brevalo
