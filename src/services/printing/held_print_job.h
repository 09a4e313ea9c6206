#pragma once

#include "l10n/desk_error.h"
#include "services/printing/print_hold.h"

#include <QString>

namespace brevalo {

// A job the computer's print queue took and its printer holds: it stays queued and comes out once the
// printer is ready, so the ticket in it must not be sent again while the job lives.
struct HeldPrintJob {
    QString queue;
    int id = 0;
    PrintHold hold = PrintHold::notPrintedYet;

    // What the staff is told of it, in the current language: where the ticket waits, why, and what
    // to do about it.
    QString message() const;
    // The same for the ticket of the order `reference`, on the dashboard.
    QString ticketMessage(const QString& reference) const;
    // Why it waits, in a few words ("paper out"), as the alarm names it.
    QString description() const;
    // The job as a log line names it.
    QString logName() const;
};

// Where a held job stands when its queue is asked again.
struct HeldJobState {
    enum class Progress {
        waiting,        // still queued: it may come out
        printed,        // it came out
        endedUnprinted, // cancelled, aborted or gone: it will never come out
        unknown,        // the print server could not be asked
    };
    Progress progress = Progress::unknown;
    PrintHold hold = PrintHold::notPrintedYet;
    // The server's own words, or why it could not be asked, for the log.
    QString reasons;
};

// A print job that ended with its ticket held in the queue (see HeldPrintJob); its message says so.
class PrintJobHeld : public DeskError {
public:
    explicit PrintJobHeld(HeldPrintJob job)
        : DeskError(job.message())
        , m_job(std::move(job)) {}

    const HeldPrintJob& job() const { return m_job; }

private:
    HeldPrintJob m_job;
};

} // namespace brevalo
