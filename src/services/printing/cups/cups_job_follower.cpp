/*
 * Asks the CUPS server where a held job stands, on a worker thread through cupsCall. It then maps
 * cups::JobState onto HeldJobState. Any failure of the call is turned into an unknown state
 * instead of escaping.
 */
#include "services/printing/cups/cups_job_follower.h"

#include "services/printing/cups/cups_call.h"
#include "services/printing/cups/cups_printing.h"

#include <memory>

namespace brevalo {

QCoro::Task<HeldJobState> CupsJobFollower::state(HeldPrintJob job) {
    // The result lives in a shared_ptr, so the copied lambda on the worker thread and this
    // coroutine write and read the same JobState.
    auto state = std::make_shared<cups::JobState>();
    std::function<void()> ask = [queue = job.queue.toStdString(), id = job.id, state] {
        *state = cups::jobState(queue, id);
    };
    try {
        co_await cupsCall(std::move(ask));
    } catch (const std::exception& error) {
        // The hold the job was last known for is kept, and the error text becomes its reasons.
        co_return HeldJobState{HeldJobState::Progress::unknown, job.hold, QString::fromUtf8(error.what())};
    }
    const auto progress = [&] {
        switch (state->progress) {
        case cups::JobState::Progress::printed:
            return HeldJobState::Progress::printed;
        case cups::JobState::Progress::endedUnprinted:
            return HeldJobState::Progress::endedUnprinted;
        case cups::JobState::Progress::waiting:
            break;
        }
        return HeldJobState::Progress::waiting;
    }();
    co_return HeldJobState{progress, state->hold, QString::fromStdString(state->reasons)};
}

} // namespace brevalo
