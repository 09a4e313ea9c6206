#pragma once

// The printers installed on this computer as the CUPS server knows them (the one CUPS_SERVER names,
// else the system's). Every call blocks on the server: run them off the user-interface thread. Every
// failure is an InstalledPrinterFailure; a job the printer holds is a JobHeld.

#include "services/printing/print_hold.h"
#include "services/printing/windows/installed_printer.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace brevalo::cups {

// Document formats: the printer's own commands, passed through untouched; an image for the driver.
inline constexpr char kRawFormat[] = "application/vnd.cups-raw";
inline constexpr char kPngFormat[] = "image/png";

// How long a submitted job is followed, without a fault reported, before it counts as held: it stays
// queued (cancelling it then would not stop a printer that already took part of it).
inline constexpr std::chrono::seconds kJobCompletionWait{60};

// A job the queue took and the printer holds: left in the queue, where it comes out once the printer
// is ready.
class JobHeld : public std::runtime_error {
public:
    JobHeld(std::string queue, int job, PrintHold hold, const std::string& reasons)
        : std::runtime_error("job " + std::to_string(job) + " of queue " + queue + " held (" + reasons + ")")
        , m_queue(std::move(queue))
        , m_job(job)
        , m_hold(hold) {}

    const std::string& queue() const { return m_queue; }
    int job() const { return m_job; }
    PrintHold hold() const { return m_hold; }

private:
    std::string m_queue;
    int m_job;
    PrintHold m_hold;
};

// Where a job the queue took stands now.
struct JobState {
    enum class Progress {
        waiting,        // queued, printing, held or stopped: it may still come out
        printed,        // completed
        endedUnprinted, // cancelled, aborted, or no longer known to the server
    };
    Progress progress = Progress::waiting;
    // Why it waits, when it does.
    PrintHold hold = PrintHold::notPrintedYet;
    // The server's own words (job and printer state reasons), for the log.
    std::string reasons;
};

// The server's queues in its own order, the user's default marked; driver = make and model, port =
// device URI. Not ranked.
std::vector<InstalledPrinter> listPrinters();

// Succeeds when the queue exists, is not stopped and accepts jobs.
void checkQueue(const std::string& queue);

// Submits one document of `format` ("application/vnd.cups-raw" passes the bytes through untouched)
// and follows the job until the server reports it printed. A job that ends aborted or cancelled is a
// failure, and so is one the queue holds until someone releases it (job-hold-until), which is
// cancelled. A job the printer keeps from coming out (a fault among the printer's state reasons, the
// queue stopped under it) or still unprinted after `completionWait` is left queued: JobHeld.
void printDocument(const std::string& queue, const char* format, std::span<const std::uint8_t> document,
                   std::chrono::milliseconds completionWait = kJobCompletionWait);

// Where the job `job` of `queue` stands. A server that cannot be asked is an InstalledPrinterFailure
// (the job's fate is unknown then).
JobState jobState(const std::string& queue, int job);

} // namespace brevalo::cups
