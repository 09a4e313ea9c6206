#pragma once

#include <QLoggingCategory>

// The printer link's debug log: which printer, which job, how many bytes, what failed.
Q_DECLARE_LOGGING_CATEGORY(lcPrinting)
