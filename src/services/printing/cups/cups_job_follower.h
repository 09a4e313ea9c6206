#pragma once

#include "services/printing/held_print_job.h"

#include <QCoroTask>

namespace brevalo {

// Follows a job a CUPS queue holds, for whoever must not send its ticket again while it lives.
class CupsJobFollower {
public:
    // Asks the server where the job stands now; a server that cannot be asked gives `unknown`.
    static QCoro::Task<HeldJobState> state(HeldPrintJob job);
};

} // namespace brevalo
