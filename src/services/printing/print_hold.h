#pragma once

// Kept free of Qt: the CUPS layer finds the hold, the desk words it.

namespace brevalo {

// Why a print queue keeps a job it took from coming out. The job stays queued and comes out once the
// printer is ready, so its ticket must not be sent again meanwhile.
enum class PrintHold {
    notPrintedYet, // no fault reported, but the job did not come out in the time allowed
    paperOut,
    paperJam,
    coverOpen,
    offline,
    queueStopped, // the queue was stopped (by its backend after a fault, or by someone)
};

} // namespace brevalo
