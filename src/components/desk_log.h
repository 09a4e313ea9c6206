#pragma once

#include <QLoggingCategory>

// The application shell's, the screens' and their widgets' log.
Q_DECLARE_LOGGING_CATEGORY(lcDesk)
